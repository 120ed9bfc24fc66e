/*
 * Loads a skin from its zip archive: checks the name and the file's place, reads the archive
 * within fixed limits, and unpacks the pictures into a temporary folder that the style sheet
 * reaches through a Qt search path. The new skin is built in local variables and moved into the
 * members at the end, so a refusal on the way leaves the current one untouched.
 */
#include "console/skins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include "platform/program_folder.h"
#include "platform/zip_reader.h"

namespace {

// A skin is a style sheet and a few pictures; anything far larger is no skin.
constexpr ZipReader::Limits kSkinLimits{8 * 1024 * 1024, 64, 4 * 1024 * 1024, 16 * 1024 * 1024};
const QString kStyleSheetEntry = QStringLiteral("skin.qss");
const QString kPicturePrefix = QStringLiteral("skin");
const QStringList kPictureSuffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("svg")};

// Does not return, so Load can go on after each check without a branch for the failure.
[[noreturn]] void Refuse(const QString& name, const QString& reason) {
  throw std::runtime_error(
      QStringLiteral("The skin \"%1\" cannot be used: %2.").arg(name, reason).toStdString());
}

bool IsPicture(const QString& entry) {
  // "Logo.PNG" passes, as the suffix is compared in lower case; "images/logo.png" does not,
  // because of its folder.
  return !entry.contains(u'/') && kPictureSuffixes.contains(QFileInfo(entry).suffix().toLower());
}

}  // namespace

// Defined here, where QTemporaryDir is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
SkinLibrary::SkinLibrary() = default;
SkinLibrary::~SkinLibrary() = default;

bool IsSkinName(const QString& name) {
  // The leading dot also rules out "." and "..".
  if (name.isEmpty() || name.startsWith(u'.')) return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
  return true;
}

void SkinLibrary::Load(const QString& name) {
  if (!IsSkinName(name)) Refuse(name, QStringLiteral("a skin name is a plain file name"));
  const QString file = Paths::SkinsDir() + u'/' + name + QStringLiteral(".zip");
  const QFileInfo info(file);
  // A link whose target is missing counts as no file too, and gives the default look.
  if (!info.exists()) {
    name_ = name;
    styleSheet_.clear();
    pictures_.reset();
    return;
  }
  // A link may point anywhere; the skin must still lie in the skins folder.
  if (info.canonicalFilePath() != QDir(Paths::SkinsDir()).canonicalPath() + u'/' + info.fileName())
    Refuse(name, QStringLiteral("its file lies outside the skins folder"));

  QString error;
  const auto entries = ZipReader::ReadAll(file, kSkinLimits, &error);
  if (!entries) Refuse(name, error);
  QString styleSheet;
  bool found = false;
  // Deletes its folder when a refusal below throws, so no half-unpacked pictures stay behind.
  auto pictures = std::make_unique<QTemporaryDir>();
  if (!pictures->isValid()) Refuse(name, QStringLiteral("no folder for its pictures can be made"));
  for (const ZipReader::Entry& entry : *entries) {
    if (entry.name == kStyleSheetEntry) {
      styleSheet = QString::fromUtf8(entry.data);
      // Kept apart from the text, so that an empty skin.qss still counts as present.
      found = true;
    } else if (IsPicture(entry.name)) {
      QFile picture(pictures->filePath(entry.name));
      if (!picture.open(QIODevice::WriteOnly) || picture.write(entry.data) != entry.data.size())
        Refuse(name, picture.errorString());
    }
  }
  if (!found) Refuse(name, QStringLiteral("its archive holds no ") + kStyleSheetEntry);

  // Nothing from here on refuses the skin. Replacing pictures_ deletes the former skin's folder.
  name_ = name;
  styleSheet_ = styleSheet;
  pictures_ = std::move(pictures);
  // Replaces the prefix's former folder, so "skin:logo.png" is looked up only among the new
  // pictures.
  QDir::setSearchPaths(kPicturePrefix, {pictures_->path()});
}
