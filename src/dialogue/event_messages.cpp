// Canned replies: an event name becomes one of the owner's texts for it, drawn at random and not the
// text the bot said to the user last; and the training hints sent to users who asked for them.

#include "brain/event_message_store.h"
#include "brain/last_phrase_store.h"
#include "brain/user_options_store.h"
#include "core/core.h"
#include "dialogue/stages.h"
#include "platform/irc/irc_client.h"
#include "platform/text_rewrite.h"

#include <QStringList>

#include <array>
#include <optional>

namespace {

const QString kSysMsgMark = " [SYSMSG]";

const std::array<RewriteRow, 4> kCustomTextMarker = {{
    {" M_QUERY_THIS_TEXT ", "", ReplaceMode::First, Qt::CaseInsensitive},
    {" M_QUERY_THIS_TEXT", "", ReplaceMode::First, Qt::CaseInsensitive},
    {"M_QUERY_THIS_TEXT ", "", ReplaceMode::First, Qt::CaseInsensitive},
    {"M_QUERY_THIS_TEXT", "", ReplaceMode::First, Qt::CaseInsensitive},
}};

// Blanks pulled together and "?" and "!" pulled to their words.
const std::array<RewriteRow, 6> kFold = {{
    {"   ", " "},
    {"  ", " "},
    {"  ?", "?"},
    {" ?", "?"},
    {"  !", "!"},
    {" !", "!"},
}};

QString Fold(const QString& text) { return ApplyChain(text, kFold); }

QString ReplyForm(const QString& message) { return Fold(message.toUpper() + kSysMsgMark); }

}  // namespace

void SelectEventMessage(Core& core) {
  EngineState& s = core.state;
  core.log.Add("A.I. > Reading system messages..");

  if (s.EventName.toUpper().contains("M_QUERY_THIS_TEXT")) {
    s.ResponseText = ReplyForm(ApplyChain(s.EventName, kCustomTextMarker));
    core.log.Add("A.I. > Set custom system message.");
    return;
  }

  const QString lookedUp = s.EventName + (core.settings.Box(Option::LatvianEvents) ? "" : "_en");
  const QStringList messages = DrawEventMessages(core.db, lookedUp);
  if (messages.isEmpty()) {
    s.ResponseText = Fold("SYSTEM MESSAGE: " + s.EventName + kSysMsgMark);
    core.log.Add("A.I. > Set default system message.");
    return;
  }
  s.ResponseText = ReplyForm(messages.first());
  core.log.Add("A.I. > Set custom system message.");
  if (messages.size() < 2) return;

  // The text the bot last said to the user.
  const std::optional<AiLastPhrase> last = FindAiLastPhrase(core.db, s.CurrentUserKey);
  if (!last) return;
  const QString said = Fold(last->phrase).toUpper();
  if (s.ResponseText.toUpper() != said) return;
  // Drawn again among the other messages, in the same random order; when every message reads as
  // the one just said, that one stands rather than drawing forever.
  for (const QString& message : messages) {
    const QString reply = ReplyForm(message);
    if (reply.toUpper() == said) continue;
    s.ResponseText = reply;
    core.log.Add("A.I. > Set custom system message.");
    return;
  }
}

void SendTrainingHint(Core& core) {
  const EngineState& s = core.state;
  if (s.Input.InputKind == InputFrom::Local || !core.settings.Box(Option::AllowTrainingMode)) return;
  const std::optional<QString> easeTeaching = ReadEaseTeaching(core.db, s.CurrentUserKey);
  if (!easeTeaching) {
    InsertUserOptions(core.db, s.CurrentUserKey);
    return;
  }
  if (*easeTeaching != "YES" || !core.IrcConnected()) return;
  core.irc->Action(s.PrivilegeLevel == 1 ? s.Input.ReplyTarget : s.Input.UserNick, s.TrainingHint);
}
