#include "teaching/privileges.h"

#include "brain/privilege_store.h"
#include "core/core.h"
#include "core/user_key.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "platform/irc/irc_client.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"
#include "teaching/teaching_state.h"

#include <QRandomGenerator>

#include <optional>

namespace {

const QString kOwnerActivated = QStringLiteral("Your primary T.E.L.V™ online owner status is now activated!");
const QString kOwnerReminder =
    QStringLiteral("Please activate your T.E.L.V™ online owner status as soon as possible! To do this, send the "
                   "program a private message from your nick that says only your activation code: ");
const QString kNoOwnerToEnrol =
    QStringLiteral("There is no owner's nick to enrol: set \"Owner's Nick\" in the options to activate your "
                   "T.E.L.V™ online owner status.");
// The owner's nick talking from IRC shows the code again only after this pause.
constexpr int kCodeShownAgainMs = 60000;

// Letters and digits that cannot be taken for one another when read off a console.
constexpr char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kCodeLength = 12;

struct TypeLevel {
  const char* type;
  int level;
};

// The stored types that decide the level by themselves.
constexpr TypeLevel kFixedLevels[] = {
    {"OWNER", Privilege::Owner},
    {"COOWNER", Privilege::Owner},
    {"SUPER MODERATOR", Privilege::SuperModerator},
    {"BASIC MODERATOR", Privilege::BasicModerator},
    {"IGNORED", Privilege::Ignored},
};

std::optional<int> FixedLevel(const QString& type) {
  for (const TypeLevel& row : kFixedLevels)
    if (type == QLatin1String(row.type)) return row.level;
  return std::nullopt;
}

bool TestModeOn(const Core& core) { return core.settings.Box(Option::TestMode); }

void GrantTestModeModerator(Core& core) {
  core.state.PrivilegeLevel = Privilege::BasicModerator;
  core.state.TestModeModerator = true;
  core.log.Add("A.I. > Granted temporary basic moderator status for user " + core.state.Input.UserNick + ".");
}

// A user without a row on this host: a basic user, or under Test Mode a temporary moderator.
void RegisterNewUser(Core& core, const QString& userKey, const QString& host) {
  if (!TestModeOn(core)) {
    InsertPrivilegeRow(core.db, userKey, host, QStringLiteral("BASIC USER"));
    core.state.PrivilegeLevel = Privilege::BasicUser;
    return;
  }
  InsertPrivilegeRow(core.db, userKey, host, QStringLiteral("TEMPORARY"));
  GrantTestModeModerator(core);
}

// The owner's nick talks from IRC while no host of his is enrolled: the console shows the code
// again, unless it did within the last minute.
void RemindOwnerOfCode(Core& core) {
  QDateTime& shownAt = core.Part<TeachingState>().OwnerCodeShownAt;
  const QDateTime now = TimeSource::Now();
  if (shownAt.isValid() && shownAt <= now && shownAt.msecsTo(now) < TimeSource::Ms(kCodeShownAgainMs)) return;
  shownAt = now;
  ShowOwnerActivationCode(core, core.settings.Box(Option::ShowNotifications));
}

void AnnounceOwnerActivation(Core& core) {
  if (!core.settings.Box(Option::ShowNotifications)) return;
  Seam::Call(core.seams.showBalloon, QStringLiteral("T.E.L.V™"), kOwnerActivated);
  if (core.IrcConnected()) core.irc->Notice(OwnerNick(core), kOwnerActivated);
  PlayConsoleSound(core, QStringLiteral("alert.wav"));
}

// The owner's nick sends the code in private while no IRC host is enrolled. The code is spent, and
// the input goes no further: it is nothing to answer, keep or learn from.
bool IsOwnerActivation(Core& core, bool ownerNick) {
  const EngineState& s = core.state;
  const QString& code = core.Part<TeachingState>().OwnerActivationCode;
  if (!ownerNick || s.Input.InputKind != InputFrom::Private || code.isEmpty()) return false;
  if (s.OriginalText.trimmed().compare(code, Qt::CaseInsensitive) != 0) return false;
  return OwnerAwaitsActivation(core);
}

void CompleteOwnerActivation(Core& core) {
  EngineState& s = core.state;
  s.PrivilegeLevel = Privilege::Owner;
  core.Part<TeachingState>().OwnerActivationCode.clear();
  s.OwnerActivated = 1;
  s.Answered = 1;
  AnnounceOwnerActivation(core);
}

void DecideByRow(Core& core, const PrivilegeRow& row, bool ownerNick) {
  EngineState& s = core.state;
  if (const std::optional<int> level = FixedLevel(row.type)) {
    s.PrivilegeLevel = *level;
    return;
  }
  const bool testMode = TestModeOn(core);
  if (row.type == "BASIC USER") {
    s.PrivilegeLevel = Privilege::BasicUser;
    if (!testMode) return;
    SetPrivilegeType(core.db, row.index, QStringLiteral("TEMPORARY"));
    GrantTestModeModerator(core);
    return;
  }
  if (row.type == "TEMPORARY" && !ownerNick) {
    SetPrivilegeType(core.db, row.index, testMode ? QStringLiteral("TEMPORARY") : QStringLiteral("BASIC USER"));
    s.PrivilegeLevel = Privilege::BasicUser;
    if (testMode) GrantTestModeModerator(core);
    return;
  }
  // The owner's nick as a temporary moderator, and types outside the list: a basic user, the row
  // as it stands.
  s.PrivilegeLevel = Privilege::BasicUser;
}

}  // namespace

QString PrivilegeHostFor(const EngineState& state) {
  return state.Input.InputKind == InputFrom::Local ? kLocalConsoleHost
                                                   : IrcPrivilegeHost(state.Input.UserAddress);
}

QString IrcPrivilegeHost(const QString& address) {
  return address.contains('@') ? address : "*@" + address;
}

QString OwnerActivationCode(Core& core) {
  QString& code = core.Part<TeachingState>().OwnerActivationCode;
  if (code.isEmpty()) {
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < kCodeLength; ++i)
      code += QChar(kCodeAlphabet[random->bounded(int(sizeof(kCodeAlphabet)) - 1)]);
  }
  return code;
}

bool OwnerAwaitsActivation(Core& core) { return !HasIrcOwnerRow(core.db, OwnerUserKey(core)); }

void ShowOwnerActivationCode(Core& core, bool notifications) {
  // With no owner's nick nobody could send the code: no code is made.
  const QString text =
      OwnerNick(core).trimmed().isEmpty() ? kNoOwnerToEnrol : kOwnerReminder + OwnerActivationCode(core);
  if (!notifications) {
    core.log.Add(QStringLiteral("A.I. > ") + text);
    return;
  }
  Seam::Call(core.seams.showBalloon, QStringLiteral("T.E.L.V™"), text);
  PlayConsoleSound(core, QStringLiteral("alert.wav"));
}

QString OwnerUserKey(const Core& core) { return EncodeUserKey(OwnerNick(core)); }

bool FollowOwnerRename(Core& core, const QString& oldNick, const QString& newNick, const QString& address) {
  if (!IsOwnerNick(core, oldNick)) return false;
  const QString host = IrcPrivilegeHost(address);
  const std::optional<PrivilegeRow> row = FindPrivilegeRow(core.db, OwnerUserKey(core), host);
  if (!row || row->type != kOwnerType) return false;
  MovePrivilegeRow(core.db, row->index, EncodeUserKey(newNick), host);
  core.settings.SetText(Option::OwnersNick, newNick);
  // Saved at once: a program that ends without closing its console still knows its owner.
  core.settings.SaveOptionsFile();
  return true;
}

void ResolveUserPrivileges(Core& core) {
  EngineState& s = core.state;
  s.TestModeModerator = false;
  s.PrivilegeHost.clear();
  s.PrivilegeLevel = Privilege::BasicUser;

  const QString host = PrivilegeHostFor(s);
  const bool ownerNick = IsOwnerNick(core, s.Input.UserNick);
  // The owner's rows are kept under the owner's key, whatever case variant of the nick talks.
  const QString userKey = ownerNick ? OwnerUserKey(core) : s.CurrentUserKey;
  const std::optional<PrivilegeRow> row = FindPrivilegeRow(core.db, userKey, host);
  const bool activation = IsOwnerActivation(core, ownerNick);
  // An owner row for an IRC host, found here, already says that the owner has enrolled: the brain
  // is asked only when it does not.
  const bool enrolledHere = row && row->type == kOwnerType && row->host != kLocalConsoleHost;
  if (ownerNick && s.Input.InputKind != InputFrom::Local && !activation && !enrolledHere &&
      OwnerAwaitsActivation(core))
    RemindOwnerOfCode(core);

  if (row) {
    s.PrivilegeHost = row->host;
    if (activation) {
      SetPrivilegeType(core.db, row->index, kOwnerType);
      CompleteOwnerActivation(core);
      return;
    }
    DecideByRow(core, *row, ownerNick);
    return;
  }
  if (ownerNick && s.Input.InputKind == InputFrom::Local) {
    InsertPrivilegeRow(core.db, userKey, host, kOwnerType);
    s.PrivilegeLevel = Privilege::Owner;
    return;
  }
  if (activation) {
    InsertPrivilegeRow(core.db, userKey, host, kOwnerType);
    CompleteOwnerActivation(core);
    return;
  }
  RegisterNewUser(core, userKey, host);
}
