#pragma once

// Picture resources. The numbers of the four toolbar pictures are their places in the program's
// picture list: 221 the loudspeaker box, 89 gears, 57 a dollar sign, 99 an information sign.
#define IDI_APPLICATION_ICON 1
#define IDI_SPEAKER 221
#define IDI_GEARS 89
#define IDI_DOLLAR 57
#define IDI_INFORMATION_SIGN 99
// The Devices window's entry in the menu, after those four.
#define IDI_DEVICES 230
