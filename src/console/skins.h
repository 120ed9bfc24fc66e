#pragma once
// The console's skins. A skin is the file Skins/<name>.zip holding a Qt style sheet, "skin.qss", and
// the pictures it names as "skin:<file>" (PNG, JPEG, GIF, BMP or SVG files at the top of the
// archive). The library holds the skin the windows wear; a name without a file is the default look.

#include <QString>

#include <memory>

class QTemporaryDir;

class SkinLibrary {
 public:
  SkinLibrary();
  ~SkinLibrary();

  // Loads Skins/<name>.zip and unpacks its pictures where its style sheet finds them. A name that
  // is no plain file name, or that resolves outside Skins/, and an archive that is too large or
  // cannot be read throw std::runtime_error (the run time's error box); the library then keeps the
  // skin it had. A name without a file gives the default look.
  void Load(const QString& name);

  QString Name() const { return name_; }
  // Empty for the default look.
  QString StyleSheet() const { return styleSheet_; }

 private:
  QString name_;
  QString styleSheet_;
  std::unique_ptr<QTemporaryDir> pictures_;
};

// A skin name that stays a plain file name inside Skins/: not empty, no folder separators, no
// control characters, not "." or "..", and no leading dot.
bool IsSkinName(const QString& name);
