#include "main_window/accessible_names.h"

#include <vector>

#include <gtk/gtk.h>

#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

// The widget that takes the focus: for a list, the tree inside its scrolled
// window.
GtkWidget* FocusedWidgetOf(wxWindow& control)
{
    return control.GetConnectWidget();
}

void CollectRadioButtons(GtkWidget* widget, gpointer buttons)
{
    if (GTK_IS_RADIO_BUTTON(widget))
        static_cast<std::vector<GtkWidget*>*>(buttons)->push_back(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), CollectRadioButtons, buttons);
}

// The radio box's mnemonic takes the focus to its chosen item, as Tab does,
// and leaves the choice as it is.
gboolean FocusChosen(GtkWidget*, gboolean, gpointer radioBox)
{
    auto& box = *static_cast<wxRadioBox*>(radioBox);
    const int chosen = box.GetSelection();
    if (chosen == wxNOT_FOUND)
        return TRUE;
    // wxGTK keeps its items' order to itself: they are known by their text.
    std::vector<GtkWidget*> buttons;
    gtk_container_forall(GTK_CONTAINER(box.GetHandle()), CollectRadioButtons, &buttons);
    for (GtkWidget* button : buttons)
        if (wxString::FromUTF8(gtk_button_get_label(GTK_BUTTON(button))) == box.GetString(chosen))
            gtk_widget_grab_focus(button);
    return TRUE;
}

}  // namespace

void SetAccessibleName(wxWindow& control, const wxString& name)
{
    atk_object_set_name(gtk_widget_get_accessible(FocusedWidgetOf(control)), name.utf8_str());
}

void TieCaptionTo(wxStaticText& caption, wxWindow& control)
{
    GtkWidget* label = caption.GetHandle();
    if (GTK_IS_LABEL(label))
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), FocusedWidgetOf(control));
}

// wxGTK shows a radio box's label without its mnemonic.
void ShowMnemonicOfRadioBox(wxRadioBox& box)
{
    GtkWidget* frame = box.GetHandle();
    GtkWidget* label = GTK_IS_FRAME(frame) ? gtk_frame_get_label_widget(GTK_FRAME(frame)) : nullptr;
    if (!GTK_IS_LABEL(label))
        return;
    wxString text = box.GetLabel();
    text.Replace("_", "__");
    text.Replace("&", "_");
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), text.utf8_str());
    // The label dies with the box.
    g_signal_connect(label, "mnemonic-activate", G_CALLBACK(FocusChosen), &box);
}
