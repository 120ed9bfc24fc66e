#pragma once
// User privileges (ResolveUserPrivileges is a step of the pass, declared in teaching_stages.h):
// levels 0 basic user, 1 owner or co-owner, 2 super moderator, 3 basic or temporary moderator,
// 4 ignored, kept per user key and host in users_privileges.
//
// The local console is the owner. On IRC the owner's nick has owner rights only on the host it
// enrolled, and the first enrolment takes a one-time activation code that only the owner's console
// shows: a private message from the owner's nick whose text is the code.

#include <QString>

struct Core;

// The values of EngineState::PrivilegeLevel.
namespace Privilege {
enum Level { BasicUser = 0, Owner = 1, SuperModerator = 2, BasicModerator = 3, Ignored = 4 };
}  // namespace Privilege
struct EngineState;

// The host under which the current input's privileges are kept: "127.0.0.1" for the local console;
// for IRC the address as received, which is always "user@host" (a bare host gets "*@" in front), so
// no IRC user ever shares the console's row.
QString PrivilegeHostFor(const EngineState& state);
// The same for an IRC address as received.
QString IrcPrivilegeHost(const QString& address);

// The owner's activation code, made the first time it is asked for and kept until it enrolls a host.
QString OwnerActivationCode(Core& core);

// The owner's nick has no enrolled IRC host yet.
bool OwnerAwaitsActivation(Core& core);
// Shows the owner the activation code: in the tray balloon with notifications on (with the alert
// sound), else as a line of the console's log. The code never goes to IRC. With the owner nick
// setting empty there is nobody to enrol: the same channel says so, and no code is made.
void ShowOwnerActivationCode(Core& core, bool notifications);

// The user key under which the owner's privilege rows are kept: the owner nick setting's.
QString OwnerUserKey(const Core& core);

// A nick change on IRC. When the user is the enrolled owner (the owner's nick, on a host whose row
// is "OWNER"), the owner's row for that host moves to the new nick and the owner nick setting
// follows, saved at once; returns true. Anyone else on the owner's nick moves nothing.
bool FollowOwnerRename(Core& core, const QString& oldNick, const QString& newNick, const QString& address);
