/*
 * Two switches turn control and command ids into player command numbers, and an id outside a table
 * gives an empty optional, so there is nothing to send. Forward and Rewind stand in both tables: a
 * tap changes the track, while a hold moves 5 seconds within it.
 */
#include "skin/TransportCommands.h"

#include "link/MsgCodes.h"
#include "skin/ControlIds.h"

std::optional<int> PlayerCommandForCommand(int commandId)
{
    using namespace TransportIds;
    switch (commandId) {
    case Play: return PLAYER_PLAY;
    case Pause: return PLAYER_PAUSE;
    case Stop: return PLAYER_STOP;
    case Forward: return PLAYER_NEXT;
    case Rewind: return PLAYER_PREVIOUS;
    case FastForward5s: return PLAYER_FORWARD_5S;
    case FastRewind5s: return PLAYER_BACK_5S;
    case Repeat: return PLAYER_REPEAT;
    case Shuffle: return PLAYER_SHUFFLE;
    case Aux1: return PLAYER_AUX1;
    case Aux2: return PLAYER_AUX2;
    case Aux3: return PLAYER_AUX3;
    case Aux4: return PLAYER_AUX4;
    default: return std::nullopt;
    }
}

std::optional<int> PlayerCommandForHold(int controlId)
{
    switch (controlId) {
    case TransportIds::Forward: return PLAYER_FORWARD_5S;
    case TransportIds::Rewind: return PLAYER_BACK_5S;
    default: return std::nullopt;
    }
}
