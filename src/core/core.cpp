#include "core/core.h"

#include "platform/irc/irc_client.h"

bool Core::IrcConnected() const { return irc && irc->IsConnected(); }
