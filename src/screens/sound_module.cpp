#include "screens/sound_module.h"

#include "screens/sound_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtDebug>

#include <dlfcn.h>

// The package's folder for the module, from its executable's folder; set by
// the build from the install layout.
#ifndef POMU_INSTALLED_SOUND_FROM_BIN
#define POMU_INSTALLED_SOUND_FROM_BIN "../lib/pomurika"
#endif

namespace {

constexpr char kModuleName[] = "pomurika_sound.so";

using NewPlayer = SoundPlayer*();

// Answers every command and plays nothing: the player of a program whose
// sound module is missing or broken.
class SilentSoundPlayer final : public SoundPlayer {
 public:
  void open(const QString& file) override {
    file_ = file;
    open_ = true;
  }
  void play() override {}
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  QString fileName() const override { return file_; }

 private:
  QString file_;
  bool open_ = false;
};

// The module's entry point, loaded at the first call for each path and never
// unloaded (its players' Qt types stay registered for the whole run); null
// when it cannot be loaded, said once on standard error.
NewPlayer* EntryPoint(const QString& modulePath) {
  static QHash<QString, NewPlayer*> loaded;
  const auto known = loaded.constFind(modulePath);
  if (known != loaded.constEnd()) return *known;
  NewPlayer* entry = nullptr;
  if (!modulePath.isEmpty()) {
    if (void* module = ::dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL))
      entry = reinterpret_cast<NewPlayer*>(::dlsym(module, "PomuNewSoundPlayer"));
    if (!entry) qWarning("sound module not loaded, no sound: %s", ::dlerror());
  } else {
    qWarning("sound module %s not found, no sound", kModuleName);
  }
  loaded.insert(modulePath, entry);
  return entry;
}

// The audio outputs GStreamer may pick by itself and this program never
// wants unless the operator set them up: the JACK elements, and the OpenAL
// sink, which GStreamer tries when neither PulseAudio (or PipeWire through
// it) nor ALSA answers, and which then opens a JACK client; with a lock left
// in JACK's shared-memory registry by a killed program, that client waits
// for good.
constexpr const char* kUnwantedOutputs[] = {"openalsink", "jackaudiosink", "jackaudiosrc",
                                            "jackdeviceprovider"};

}  // namespace

void ChooseAudioOutput() {
  const QByteArray given = qgetenv("GST_PLUGIN_FEATURE_RANK");
  QByteArrayList ranks = given.isEmpty() ? QByteArrayList() : given.split(',');
  QByteArrayList named;
  for (const QByteArray& rank : ranks) named << rank.left(rank.indexOf(':')).trimmed();
  for (const char* output : kUnwantedOutputs) {
    // A rank the operator gave is theirs.
    if (!named.contains(output)) ranks << QByteArray(output) + ":NONE";
  }
  qputenv("GST_PLUGIN_FEATURE_RANK", ranks.join(','));
}

QString FindSoundModule(const QString& programFolder) {
  const QDir folder(programFolder);
  for (const QString& candidate :
       {folder.filePath(QLatin1String(kModuleName)),
        QDir::cleanPath(folder.filePath(QStringLiteral(POMU_INSTALLED_SOUND_FROM_BIN "/") +
                                        QLatin1String(kModuleName)))}) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return {};
}

std::unique_ptr<SoundPlayer> MakeSoundPlayer(const QString& modulePath) {
  if (NewPlayer* entry = EntryPoint(modulePath)) {
    return std::make_unique<SoundWorkerPlayer>(
        [entry] { return std::unique_ptr<SoundPlayer>(entry()); });
  }
  return std::make_unique<SilentSoundPlayer>();
}

std::unique_ptr<SoundPlayer> MakeSoundPlayer() {
  static const QString module = FindSoundModule(QCoreApplication::applicationDirPath());
  return MakeSoundPlayer(module);
}
