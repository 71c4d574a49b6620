// The program in the build tree finds its manual beside it, as the installed program does.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "ui/main_window/help_document.h"

namespace {

TEST(BuildTreeManualTest, TheBuiltProgramFindsTheBuiltManual) {
    const QString program = QString::fromUtf8(MORVELAN_PROGRAM);
    const QString document = HelpDocument(QFileInfo(program).absolutePath());
    ASSERT_FALSE(document.isEmpty());
    EXPECT_TRUE(document.endsWith(QStringLiteral("/handbuch/index.html")))
        << document.toStdString();
    QFile page(document);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<html lang=\"de\">"));
}

} // namespace
