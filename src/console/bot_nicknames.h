#pragma once
// The bot's nickname list on the options panel: the nickname box `inickname` (its text is the
// option "inickname", its sorted list the form's) and the stored names of `words_ainicknames`,
// edited from the box's pop-up menu, picked at random by a double-click, and the online nick
// change when a name is chosen from the list.

#include <QString>
#include <QStringList>

struct Core;

// Every stored name, decoded from its user key, in the order the rows come.
QStringList StoredBotNicknames(Core& core);

// "Add Entry": the box's text stored (in its user-key form) and added to the list, unless a row
// holds it already. Nothing for an empty box.
void AddEntry1Click(Core& core, QStringList& items);
// "Remove Entry": the rows of the box's text deleted, the name taken off the list (whatever its
// letter case) and another stored name picked at random. Nothing for an empty box.
void RemoveEntry1Click(Core& core, QStringList& items);
// Double-click: a stored name at random becomes the box's text.
void inicknameDblClick(Core& core);
// A name chosen from the list while connected: asks "Change nickname online?" and, on Yes, sends
// "nick " + the name, provided it is a nick the server can take.
void inicknameClick(Core& core);

// The list kept as the sorted box shows it: letter case aside, in alphabetical order.
void InsertSortedNickname(QStringList& items, const QString& nick);
