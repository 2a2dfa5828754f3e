/*
 * Checks QtFileFilter, which turns a stored filter of description and pattern pairs separated by
 * bars into Qt's form. Each pattern list goes in parentheses, separated by spaces, and each
 * pattern is also given in the other letter case. Pairs are joined by double semicolons, *.*
 * becomes *, and a pair with no patterns or a trailing bar is dropped. A string already in Qt form
 * stays as it is.
 */
#include "engine/file_filter.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
  const char* name;
  QString stored;
  QString expected;
};

class FileFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTest, StoredFormBecomesQtForm) {
  EXPECT_EQ(QtFileFilter(GetParam().stored).toStdString(), GetParam().expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileFilterTest,
    ::testing::Values(
        FilterCase{"Pictures", QStringLiteral("画像ﾌｧｲﾙ(BMP/GIF/JPG)|*.BMP;*.GIF;*.JPG|すべて|*.*"),
                   QStringLiteral("画像ﾌｧｲﾙ(BMP/GIF/JPG) (*.BMP *.bmp *.GIF *.gif *.JPG *.jpg)"
                                  ";;すべて (*)")},
        FilterCase{"LowerCaseStored", QStringLiteral("WAV|*.wav"),
                   QStringLiteral("WAV (*.wav *.WAV)")},
        FilterCase{"TrailingBarAndEmptyPatterns", QStringLiteral("A|*.A;;|B||"),
                   QStringLiteral("A (*.A *.a)")},
        FilterCase{"AlreadyQtForm", QStringLiteral("Text (*.txt)"),
                   QStringLiteral("Text (*.txt)")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
