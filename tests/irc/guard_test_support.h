#pragma once
// The channel guard's kick texts made known: one event message per kick event, so every kick and
// ban says a text the test can name ("Flood kick.", "Bad nick ban." ...); and the guard's options
// set from a list of names and values.

#include "core/settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <functional>

inline void UseKnownKickTexts(const std::function<void(const QString&, const QVariantList&)>& sql) {
  const QList<QPair<QString, QString>> texts = {
      {"On Flood - Kick_en", " flood kick "},           {"On Flood - Ban Kick_en", " flood ban "},
      {"On Spam - Kick_en", " spam kick "},             {"On Spam - Ban Kick_en", " spam ban "},
      {"On Bc - Kick_en", " bad content kick "},        {"On Bc - Ban Kick_en", " bad content ban "},
      {"On Join Flood - Kick_en", " join flood kick "}, {"On Join Flood - Ban Kick_en", " join flood ban "},
      {"On Bn - Kick_en", " bad nick kick "},           {"On Bn - Ban Kick_en", " bad nick ban "},
  };
  for (const auto& [event, text] : texts) {
    sql("DELETE FROM system_messages WHERE event_name = ?", {event});
    sql("INSERT INTO system_messages (event_name, event_description, event_message) VALUES (?, '', ?)",
        {event, text});
  }
}

// The options by name and value; "1" ticks a box.
inline void ApplyOptions(Settings& settings, const QList<QPair<QString, QString>>& options) {
  for (const auto& [name, value] : options) {
    if (name.startsWith("CheckBox"))
      settings.SetBox(name, value == "1");
    else
      settings.SetText(name, value);
  }
}
