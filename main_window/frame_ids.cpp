/*
 * Draws the ids of the frame's controls and menu items from wxNewId() at start-up, so they are
 * unique within a run but can't serve as case labels, and another file's static initialiser may
 * read them while they are still zero.
 */
#include "main_window/toskavel_frame.h"

// Allocated one after the other during static initialisation, in this order.
const long ToskavelFrame::ID_TEXTCTRL1 = wxNewId();
const long ToskavelFrame::ID_TEXTCTRL2 = wxNewId();
const long ToskavelFrame::ID_BUTTON2 = wxNewId();
const long ToskavelFrame::ID_STATICTEXT1 = wxNewId();
const long ToskavelFrame::ID_STATICTEXT2 = wxNewId();
const long ToskavelFrame::ID_STATICTEXT3 = wxNewId();
const long ToskavelFrame::ID_STATICTEXT4 = wxNewId();
const long ToskavelFrame::ID_TEXTCTRL3 = wxNewId();
const long ToskavelFrame::ID_TEXTCTRL4 = wxNewId();
// The Enter handler in OrderForTheTabKey() sends its click with this id, so it must stay the start
// button's.
const long ToskavelFrame::ID_BUTTON3 = wxNewId();
const long ToskavelFrame::ID_BUTTON1 = wxNewId();
const long ToskavelFrame::ID_RADIOBOX1 = wxNewId();
const long ToskavelFrame::idMenuQuit = wxNewId();
const long ToskavelFrame::idMenuAbout = wxNewId();
const long ToskavelFrame::ID_STATUSBAR1 = wxNewId();
const long ToskavelFrame::ID_GAUGE1 = wxNewId();
const long ToskavelFrame::ID_CHECKBOX1 = wxNewId();
const long ToskavelFrame::ID_CHOICE2 = wxNewId();
const long ToskavelFrame::ID_CHECKBOX3 = wxNewId();
const long ToskavelFrame::ID_CHECKBOX4 = wxNewId();
const long ToskavelFrame::ID_STATICTEXT5 = wxNewId();
const long ToskavelFrame::ID_CHOICE1 = wxNewId();
const long ToskavelFrame::ID_SELECTION_LIST = wxNewId();
