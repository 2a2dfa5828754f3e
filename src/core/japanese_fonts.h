#pragma once

// Maps the Windows Japanese faces that the settings name ("ＭＳ ゴシック",
// "ＭＳ Ｐゴシック" and their ASCII spellings) to the IPA Gothic faces, so
// that text renders on systems without them. The stored names stay as they are.
void InstallJapaneseFontSubstitutes();
