/*
 * Checks withRecentSource: a new source goes to the front, a repeated one moves up instead of
 * appearing twice, and the list keeps five. An empty source changes nothing.
 */
#include "core/RecentSources.h"

#include <gtest/gtest.h>

TEST(RecentSourcesTest, TheNewestComesFirstOnceAndTheOldestGoes) {
    QStringList sources;
    for (const char* source : {"/a.m3u", "/music", "/b.pls", "/a.m3u", "/c.xspf", "/d", "/e"})
        sources = withRecentSource(sources, QString::fromLatin1(source));
    EXPECT_EQ(sources, (QStringList{"/e", "/d", "/c.xspf", "/a.m3u", "/b.pls"}));
    EXPECT_EQ(withRecentSource(sources, QString()), sources) << "nothing chosen, nothing changes";
}
