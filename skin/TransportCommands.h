// Which player command the transport view sends for a command or a held button.
#pragma once

#include <optional>

// The player command number (MSG_PLAYER_COMMAND's first value) for a command id of the
// transport view: its buttons' taps and the hardware-button commands 1081 and 1082. Nothing for
// any other id (the time display's tap, for one, sends nothing).
std::optional<int> PlayerCommandForCommand(int commandId);

// The player command for a tap-and-hold on the control `controlId`: skip 5 s forward on
// "Fwd_Btn", back on "Rew_Btn"; nothing for any other control.
std::optional<int> PlayerCommandForHold(int controlId);
