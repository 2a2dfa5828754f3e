#pragma once

#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <array>
#include <cstddef>

// A frame of option buttons, one per caption, top to bottom; exactly one is
// checked at a time. The buttons are handed out under their form names.
template <std::size_t N>
QGroupBox* MakeOptionFrame(const QString& caption, const std::array<QString, N>& options,
                           std::array<QRadioButton*, N>& buttons, QWidget* parent) {
  auto* frame = new QGroupBox(caption, parent);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(10, 4, 6, 4);
  layout->setSpacing(2);
  for (std::size_t i = 0; i < N; ++i) {
    buttons[i] = new QRadioButton(options[i], frame);
    layout->addWidget(buttons[i]);
  }
  return frame;
}

// The index of the checked button, -1 when none is.
template <std::size_t N>
int CheckedOption(const std::array<QRadioButton*, N>& buttons) {
  for (std::size_t i = 0; i < N; ++i)
    if (buttons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}
