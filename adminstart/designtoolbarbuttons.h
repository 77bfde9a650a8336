#pragma once

// The indexes of the designer's toolbar buttons, from 1, in the order the
// toolbar shows them: the nine kinds to place, five separators, Create, five
// separators and Run. The click handler and the tests name buttons by these.
namespace designToolbarButton {

inline constexpr int TextBox = 1;
inline constexpr int Label = 2;
inline constexpr int Multiline = 3;
inline constexpr int DropDown = 4;
inline constexpr int List = 5;
inline constexpr int Image = 6;
inline constexpr int Check = 7;
inline constexpr int Option = 8;
inline constexpr int Calendar = 9;
// Separators stand at 10 to 14 and 16 to 20.
inline constexpr int firstSeparatorBeforeCreate = 10;
inline constexpr int lastSeparatorBeforeCreate = 14;
inline constexpr int Create = 15;
inline constexpr int firstSeparatorBeforeRun = 16;
inline constexpr int lastSeparatorBeforeRun = 20;
inline constexpr int Run = 21;

// How many buttons the toolbar has; the indexes run from 1 to this.
inline constexpr int count = 21;

} // namespace designToolbarButton
