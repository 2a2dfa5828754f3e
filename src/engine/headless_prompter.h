#pragma once

#include "engine/prompter.h"

#include <functional>

// A prompter for programs without a screen (benchmarks, the programs that
// tests start and kill): every message and question text goes to onMessage
// (when set), every question is answered No and every choice is cancelled.
class HeadlessPrompter final : public Prompter {
 public:
  explicit HeadlessPrompter(std::function<void(const QString&)> onMessage = {})
      : onMessage_(std::move(onMessage)) {}

  void message(const QString& text, MessageIcon, const QString&) override { tell(text); }
  bool askYesNo(const QString& text, MessageIcon, const QString&) override {
    tell(text);
    return false;
  }
  std::optional<QString> askText(const QString& prompt, const QString&, const QString&) override {
    tell(prompt);
    return std::nullopt;
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override {
    return {};
  }
  std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override {
    return {};
  }
  std::optional<quint32> chooseColour(quint32) override { return {}; }
  std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
  void endProgram() override {}

 private:
  void tell(const QString& text) {
    if (onMessage_) onMessage_(text);
  }
  std::function<void(const QString&)> onMessage_;
};
