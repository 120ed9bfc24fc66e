// Every option the program reads or sets by name is a line of the options layout. Settings answers an
// unknown name with a warning and a default, so a mistyped name would otherwise go unnoticed: the
// source text is read here and each name it hands to the settings is looked up.

#include "core/options_layout.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

struct SourceFile {
  QString path;  // below src/
  QString text;
};

QVector<SourceFile> ReadSources() {
  const QString root = QStringLiteral(MERIDANE_SOURCE_DIR "/src/");
  QVector<SourceFile> files;
  QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    files.append({file.fileName().mid(root.size()), QString::fromUtf8(file.readAll())});
  }
  return files;
}

// The settings' own accessors; each takes the option's name first.
const QString kAccessors =
    QStringLiteral("Box|SetBox|Text|SetText|Number|SetNumber|Enabled|SetEnabled|Hint|SetHint|SetFlag");

// Text that yields a name: a literal, bare or in one of Qt's string wrappers.
const QRegularExpression kNameArgument(QStringLiteral(
    R"re(^\s*(?:(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\(\s*)?"([^"]*)"\s*\)?\s*$)re"));

// The arguments of the call whose "(" is at `open`, split at the top-level commas.
QStringList CallArguments(const QString& text, qsizetype open) {
  QStringList arguments;
  QString current;
  int depth = 0;
  QChar quote;  // the quote of the string or character literal being read, if any
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      current += c;
      if (c == '\\' && i + 1 < text.size()) current += text.at(++i);
      else if (c == quote) quote = QChar();
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') {
      if (depth == 0) {
        arguments << current;
        return arguments;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      arguments << current;
      current.clear();
      continue;
    }
    current += c;
  }
  return arguments;
}

std::optional<QString> NameIn(const QString& argument) {
  const QRegularExpressionMatch match = kNameArgument.match(argument);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

// Helpers that pass one of their parameters on to a settings accessor as the name, e.g.
// `bool Option(const Core& core, const char* box) { return core.settings.Box(...box...); }`:
// helper name -> the positions of such parameters.
QHash<QString, QSet<int>> NameForwardingHelpers(const QVector<SourceFile>& files) {
  static const QRegularExpression definition(
      QStringLiteral(R"re(\b([A-Z]\w*)\(([^()]*)\)\s*(?:const\s*)?\{)re"));
  const QRegularExpression forwarded(
      QStringLiteral(R"re(\b(?:settings_?\s*(?:\.|->)|Settings\(\)\.)\s*(?:%1)\(\s*(?:QString::fromLatin1\(\s*)?(\w+)\s*[,)])re")
          .arg(kAccessors));
  QHash<QString, QSet<int>> helpers;
  for (const SourceFile& file : files) {
    for (const QRegularExpressionMatch& match : definition.globalMatch(file.text)) {
      const QStringList parameters = match.captured(2).split(',');
      // The body: up to the brace that closes the one the definition opens.
      qsizetype end = match.capturedEnd(0);
      for (int depth = 1; end < file.text.size() && depth > 0; ++end) {
        if (file.text.at(end) == '{') ++depth;
        if (file.text.at(end) == '}') --depth;
      }
      const QString body = file.text.mid(match.capturedEnd(0), end - match.capturedEnd(0));
      for (const QRegularExpressionMatch& use : forwarded.globalMatch(body)) {
        for (int i = 0; i < parameters.size(); ++i) {
          const QString parameter = parameters[i].trimmed();
          if (parameter.contains(QRegularExpression("\\b" + use.captured(1) + "$")))
            helpers[match.captured(1)].insert(i);
        }
      }
    }
  }
  return helpers;
}

// The enum name of each option and its key, from the rows of the layout's table.
QHash<QString, QString> KeysByOptionName(const QVector<SourceFile>& files) {
  static const QRegularExpression row(QStringLiteral(R"re(Option::(\w+),\s*\d+,\s*"([^"]+)")re"));
  QHash<QString, QString> keys;
  for (const SourceFile& file : files) {
    if (file.path != QLatin1String("core/options_layout.h")) continue;
    for (const QRegularExpressionMatch& match : row.globalMatch(file.text)) keys.insert(match.captured(1), match.captured(2));
  }
  return keys;
}

struct NameUse {
  QString name;
  QString where;  // file:line
};

QString Where(const SourceFile& file, qsizetype offset) {
  return file.path + ":" + QString::number(file.text.left(offset).count('\n') + 1);
}

QVector<NameUse> OptionNamesInSource() {
  const QVector<SourceFile> files = ReadSources();
  const QHash<QString, QSet<int>> helpers = NameForwardingHelpers(files);
  const QHash<QString, QString> keys = KeysByOptionName(files);

  // Settings accessors called on the settings (or from inside them), and the helpers above.
  const QRegularExpression accessorCall(
      QStringLiteral(R"re((settings_?\s*(?:\.|->)\s*|Settings\(\)\.\s*|[^\w.>:]\s*)(%1)\()re").arg(kAccessors));
  const QRegularExpression anyCall(QStringLiteral(R"re(\b([A-Z]\w*)\()re"));
  // Option controls are named wherever they stand, in tables and constants as well.
  const QRegularExpression boxName(QStringLiteral(R"re("((?:TForm2\.)?CheckBox\d+)")re"));
  // Options the code names by the enum stand for their keys.
  const QRegularExpression optionName(QStringLiteral(R"re(\bOption::(\w+))re"));

  QVector<NameUse> uses;
  for (const SourceFile& file : files) {
    if (file.path.startsWith("core/options_layout.")) continue;  // where the names are defined
    const bool insideSettings = file.path.startsWith("core/settings.");
    for (const QRegularExpressionMatch& call : accessorCall.globalMatch(file.text)) {
      if (!insideSettings && !call.captured(1).contains("ettings")) continue;
      const QStringList arguments = CallArguments(file.text, call.capturedEnd(0) - 1);
      if (const std::optional<QString> name = NameIn(arguments.value(0)))
        uses.append({*name, Where(file, call.capturedStart(2))});
    }
    for (const QRegularExpressionMatch& call : anyCall.globalMatch(file.text)) {
      const auto helper = helpers.constFind(call.captured(1));
      if (helper == helpers.constEnd()) continue;
      const QStringList arguments = CallArguments(file.text, call.capturedEnd(0) - 1);
      for (const int position : *helper)
        if (const std::optional<QString> name = NameIn(arguments.value(position)))
          uses.append({*name, Where(file, call.capturedStart(1))});
    }
    for (const QRegularExpressionMatch& literal : boxName.globalMatch(file.text))
      uses.append({literal.captured(1), Where(file, literal.capturedStart(1))});
    for (const QRegularExpressionMatch& option : optionName.globalMatch(file.text))
      uses.append({keys.value(option.captured(1), option.captured(1)), Where(file, option.capturedStart(1))});
  }
  return uses;
}

TEST(OptionNames, EveryNameTheProgramUsesIsALineOfTheLayout) {
  const QVector<NameUse> uses = OptionNamesInSource();
  QSet<QString> seen;
  QSet<QString> checked;  // a name can be found twice at one place (a call and a literal)
  for (const NameUse& use : uses) {
    seen.insert(use.name);
    if (checked.contains(use.where + ' ' + use.name)) continue;
    checked.insert(use.where + ' ' + use.name);
    EXPECT_NE(FindOptionLine(use.name), nullptr)
        << use.where.toStdString() << ": no option named \"" << use.name.toStdString() << "\"";
  }
  // The scan itself still finds names by each road: a direct call, a helper, a constant, a table.
  for (const char* name : {"CheckBox48", "ownersnick", "iserver", "PubTickTimeout", "TestModeNotice",
                           "ConnectTimeout", "CheckBox18", "CheckBox25"})
    EXPECT_TRUE(seen.contains(name)) << name;
  EXPECT_GT(seen.size(), 40);
}

}  // namespace
