#pragma once

#include "sms/terminalproperties.h"

#include <optional>

// The line the SMS platform window's log gets for one reply of the terminal, or none.
// `channelText` is the channel the settings panel last named (the input-channel number replies
// quote it). A reply marked "far" and a kind without a line give none.
namespace ReplyLog {
std::optional<QString> line(const TerminalProperties& reply, const QString& channelText);
}
