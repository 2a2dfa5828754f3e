#pragma once

// Maps the Windows Japanese faces that the settings name ("ＭＳ ゴシック",
// "ＭＳ Ｐゴシック", "ＭＳ 明朝" and their ASCII spellings) to Noto CJK JP,
// which has real bold weights, with the IPA faces as the fallback, so that
// text renders on systems without them. The stored names stay as they are.
void InstallJapaneseFontSubstitutes();
