// The built program file carries the version record the about box reads.
#include <gtest/gtest.h>

#include "platform/version_record.h"

TEST(ProgramFileTest, CarriesTheVersionRecord) {
    const VersionRecord record = ReadVersionRecord(MORVELAN_PROGRAM);
    EXPECT_EQ(record.FileVersion, "2.2.1.1");
    EXPECT_EQ(record.ProductName, "Selvokari");
    EXPECT_EQ(record.OriginalFilename, "Selvokari.exe");
    EXPECT_EQ(record.InternalName, "KQSelvokari");
}
