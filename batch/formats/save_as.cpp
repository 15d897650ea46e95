#include "batch/formats/save_as.h"

#include "batch/formats/writing_handler.h"

const SaveAsChoice& ChoiceOf(SaveAs format)
{
    for (const SaveAsChoice& choice : kSaveAsChoices)
        if (choice.format == format)
            return choice;
    return kSaveAsChoices[0];
}

wxImageHandler* FindSaveAsHandler(SaveAs format)
{
    const SaveAsChoice& choice = ChoiceOf(format);
    if (format == SaveAs::Same)
        return nullptr;
    return FindWritingHandler(wxString("x.") + choice.extension);
}

std::vector<SaveAs> WritableSaveAsChoices()
{
    std::vector<SaveAs> formats;
    for (const SaveAsChoice& choice : kSaveAsChoices)
        if (choice.format == SaveAs::Same || FindSaveAsHandler(choice.format))
            formats.push_back(choice.format);
    return formats;
}
