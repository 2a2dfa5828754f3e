#pragma once

#include <QObject>
#include <QString>

#include <memory>

struct ProgramContext;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;
class SoundPlayer;

// One sound of a settings dialog: its caption, the locked box with the full
// path of the file, and the "参照" button that chooses another file.
struct SoundFileRow {
  QLabel* caption = nullptr;
  QLineEdit* path = nullptr;
  QAbstractButton* browse = nullptr;
};
SoundFileRow MakeSoundFileRow(const QString& caption, QWidget* parent);

// Lets the operator choose a sound file for path, starting from its current
// file. The file dialog may change the current folder, so the program folder
// is made current again whatever the answer. A path the settings file cannot
// hold is refused with its message. True when path took a new file.
bool ChooseSoundFile(ProgramContext& ctx, QLineEdit* path);

// Plays a sound to try it while the dialog stays usable: whatever plays is
// closed first, then the file is opened, rewound and played.
class SoundTester : public QObject {
  Q_OBJECT

 public:
  explicit SoundTester(std::unique_ptr<SoundPlayer> player, QObject* parent = nullptr);
  ~SoundTester() override;

  void play(const QString& file);
  void stop();

 private:
  std::unique_ptr<SoundPlayer> player_;
};
