/*
 * Handles the console's list of bot nicknames, which lives in the database as encoded keys and on
 * screen as plain names. The nickname box in the settings is the input of adding, removing and
 * changing the nick online, and the output of the random pick. Adding and removing change the
 * database first and the displayed list after it.
 */
#include "console/bot_nicknames.h"

#include <algorithm>

#include "brain/bot_nickname_store.h"
#include "core/core.h"
#include "core/nick_text.h"
#include "core/user_key.h"
#include "platform/dialogs.h"
#include "platform/irc/irc_client.h"

namespace {

const QString kNicknameBox = OptionKey(Option::Nickname);

QString BoxText(const Core& core) { return core.settings.Text(kNicknameBox); }

QString EntryText(const QString& nick, const char* tail) {
  return QStringLiteral("Entry \"") + nick + QStringLiteral("\" ") + QLatin1String(tail);
}

bool LessCaseInsensitive(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

QStringList StoredBotNicknames(Core& core) {
  QStringList names;
  // A key cut to its column from an earlier run names no nickname this run can show.
  for (const QString& key : StoredBotNicknameKeys(core.db))
    if (const QString name = DecodeUserKey(key); !name.isEmpty()) names += name;
  return names;
}

// The list must already be sorted without regard to letter case, or the binary search lands in the
// wrong place. An equal name goes behind the one there: "ALPHA" put into "alpha", "Delta" lands at
// position 1.
void InsertSortedNickname(QStringList& items, const QString& nick) {
  items.insert(std::upper_bound(items.begin(), items.end(), nick, LessCaseInsensitive), nick);
}

void AddEntry1Click(Core& core, QStringList& items) {
  const QString nick = BoxText(core);
  if (nick.isEmpty()) return;
  const QString key = EncodeUserKey(nick);
  if (BotNicknameKeyExists(core.db, key)) {
    Dialogs::Message(EntryText(nick, "already exist!"));
    return;
  }
  // The store comes first: if the insert throws, the displayed list does not show a name that was
  // never saved.
  InsertBotNicknameKey(core.db, key);
  InsertSortedNickname(items, nick);
  Dialogs::Message(EntryText(nick, "added."));
}

void RemoveEntry1Click(Core& core, QStringList& items) {
  const QString nick = BoxText(core);
  if (nick.isEmpty()) return;
  if (!DeleteBotNicknameKey(core.db, EncodeUserKey(nick))) {
    Dialogs::Message(EntryText(nick, "does not exist!"));
    return;
  }
  Dialogs::Message(EntryText(nick, "removed."));
  // The box may hold the name in other letter case than the list does, so the comparison ignores
  // it. Only the first match is taken out, and a name missing from the list is no error.
  const auto listed = std::find_if(items.begin(), items.end(), [&nick](const QString& item) {
    return item.compare(nick, Qt::CaseInsensitive) == 0;
  });
  if (listed != items.end()) items.erase(listed);
  // The box still holds the removed name, so another stored one is drawn at random. When none is
  // left, a message appears and the box keeps its text.
  inicknameDblClick(core);
}

void inicknameDblClick(Core& core) {
  const std::optional<QString> key = RandomBotNicknameKey(core.db);
  if (!key) {
    Dialogs::Message(QStringLiteral("T.E.L.V™ Nickname list is empty!"));
    return;
  }
  core.settings.SetText(kNicknameBox, DecodeUserKey(*key));
}

void inicknameClick(Core& core) {
  if (!core.IrcConnected()) return;
  Dialogs::Request question;
  question.text = QStringLiteral("Change nickname online?");
  question.buttons = {Dialogs::Answer::Yes, Dialogs::Answer::No};
  question.defaultAnswer = Dialogs::Answer::Yes;
  if (Dialogs::Show(question) != Dialogs::Answer::Yes) return;
  // Read after the question is answered, so the nick sent is the one in the box at that moment.
  const QString nick = BoxText(core);
  // The line goes to the server as it is: a blank would cut the nick short and an empty one would
  // only earn an error reply.
  if (!IsValidIrcNick(nick)) {
    Dialogs::Message(QStringLiteral("Nickname \"") + nick + QStringLiteral("\" is not a valid IRC nickname!"));
    return;
  }
  core.irc->Raw(QStringLiteral("nick ") + nick);
}
