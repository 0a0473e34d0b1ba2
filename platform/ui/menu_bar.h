// A form's menu bar: Qt's menu bar, with its keyboard mode drawn and every key in it answered.
//
// A tapped Alt, or Esc in a menu opened from the bar, leaves the bar holding the keyboard with
// one title chosen (the first after Alt, the title of the closed menu after Esc). For as long
// as that mode lasts the chosen title is drawn highlighted, as the title of an open menu is.
// In the mode the titles' access keys open their menus (with or without Alt or Shift), Left
// and Right (and Tab, Shift+Tab) move along the titles, Down, Up, Enter and Space open the
// chosen title's menu, and Esc or Alt gives the keyboard back to the control that had it; any
// other key gives the default beep and goes nowhere.
#pragma once

class QMenuBar;
class QWidget;

namespace wm::ui::detail {

// Makes the menu bar of a form's window.
QMenuBar* makeMenuBar(QWidget* window);

}  // namespace wm::ui::detail
