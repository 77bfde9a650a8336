#pragma once

// The indexes of the data-entry form's toolbar buttons, from 1, in the order
// the toolbar shows them. Every action and every enable or disable names its
// buttons through these, so that an index never stands bare in the code.
namespace toolbarbutton {

inline constexpr int Exit = 1;
inline constexpr int Cnct = 2;
inline constexpr int Separator3 = 3;
inline constexpr int View = 4;
inline constexpr int Edit = 5;
inline constexpr int Add = 6;
inline constexpr int Separator7 = 7;
inline constexpr int QRY = 8;
inline constexpr int Start = 9;
inline constexpr int Ret = 10;
inline constexpr int Separator11 = 11;
inline constexpr int Print = 12;
inline constexpr int Separator13 = 13;
inline constexpr int Upd = 14;
inline constexpr int Quit = 15;
inline constexpr int Separator16 = 16;
inline constexpr int Sve = 17;
inline constexpr int Cncl = 18;
inline constexpr int Del = 19;
inline constexpr int Separator20 = 20;
inline constexpr int First = 21;
inline constexpr int Prev = 22;
inline constexpr int Next = 23;
inline constexpr int Last = 24;
inline constexpr int Separator25 = 25;
inline constexpr int Separator26 = 26;
inline constexpr int Bak = 27;

// How many buttons the toolbar has; the indexes run from 1 to this.
inline constexpr int count = 27;

} // namespace toolbarbutton
