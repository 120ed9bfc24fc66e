/*
 * Answers the engine's small questions about link, sounds and owner from what the Core holds,
 * allowing for a null IRC client.
 */
#include "core/core.h"

#include "platform/irc/irc_client.h"
#include "platform/irc/irc_message.h"
#include "platform/program_folder.h"

bool Core::IrcConnected() const { return irc && irc->IsConnected(); }

void PlayConsoleSound(const Core& core, const QString& fileName) {
  if (core.settings.Box(Option::ConsoleSounds)) Seam::Call(core.seams.playSound, Paths::Sound(fileName));
}

QString OwnerNick(const Core& core) { return core.settings.Text(Option::OwnersNick); }

bool IsOwnerNick(const Core& core, const QString& nick) {
  const IrcCaseMapping mapping = core.irc ? core.irc->CaseMapping() : IrcCaseMapping::Rfc1459;
  // Under rfc1459 folding, [ and { are one letter, so nick[1] equals NICK{1}.
  return SameNick(nick, OwnerNick(core), mapping);
}
