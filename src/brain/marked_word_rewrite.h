#pragma once
// Rewriting a run of words throughout one text column of a brain table, the way the owner's word
// replacement does it in every table that keeps taught text.

#include <QString>

#include <functional>

class MySQL;

// The rows whose column holds the marked-off run `from` have it replaced by `to`
// (ReplaceMarkedWords); each row that changed is written back by its `index`, and `written` hears
// of it right after. Returns how many rows changed.
int RewriteMarkedWords(MySQL& db, const QString& table, const QString& column, const QString& from,
                       const QString& to,
                       const std::function<void(int index, const QString& text)>& written = {});
