/*
 * Helpers for picking and trying sounds in settings dialogs. MakeSoundFileRow builds a caption, a
 * read-only path box and a browse button. ChooseSoundFile fills that box from a file dialog.
 * SoundTester owns a SoundPlayer and plays one file at a time.
 */
#include "dialogs/common/sound_chooser.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/file_choice.h"
#include "engine/program_context.h"
#include "screens/sound_player.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

SoundFileRow MakeSoundFileRow(const QString& caption, QWidget* parent) {
  SoundFileRow row;
  row.caption = new QLabel(caption, parent);
  row.caption->setFont(BoxFont());
  row.path = new QLineEdit(parent);
  row.path->setFont(BoxFont());
  row.path->setReadOnly(true);
  // The path box is painted in the dialog's own window colour.
  PaintBox(row.path, parent->palette().color(QPalette::Window));
  row.browse = MakeButton(QStringLiteral("参照"), parent);
  row.browse->setToolTip(QStringLiteral("サウンドファイルを指定します。"));
  return row;
}

bool ChooseSoundFile(ProgramContext& ctx, QLineEdit* path) {
  const std::optional<QString> chosen = ChooseProgramFile(
      ctx, QStringLiteral("サウンドファイルの指定"),
      QStringLiteral("ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV *.wav);;MIDIﾌｧｲﾙ (*.MID *.mid);;すべてのファイル (*)"),
      path->text());
  // When no file comes back, the box is left as it was and false is returned.
  if (!chosen) return false;
  path->setText(*chosen);
  return true;
}

SoundTester::SoundTester(std::unique_ptr<SoundPlayer> player, QObject* parent)
    : QObject(parent), player_(std::move(player)) {}

SoundTester::~SoundTester() = default;

void SoundTester::play(const QString& file) {
  // A sound that is still open is closed first, so each call opens the new file on a closed
  // player.
  if (player_->isOpen()) player_->close();
  player_->open(file);
  player_->play();
}

void SoundTester::stop() {
  if (player_->isOpen()) player_->close();
}
