#include "core/StringBlocks.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString expected(int i) {
    return QStringLiteral("/srv/music/artist-%1/song %1.mp3").arg(i);
}

} // namespace

// Thousands of strings over several blocks read as made, each ending in its own '\0'; a long one
// is made alone.
TEST(StringBlocks, StringsReadAsMadeAndEndInANul) {
    StringBlocks blocks;
    QStringList made;
    for (int i = 0; i < 20000; ++i)
        made.append(blocks.latin1(expected(i).toLatin1()));
    made.append(blocks.latin1(QByteArray(20000, 'x')));
    made.append(blocks.latin1(QByteArray()));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(made[i], expected(i));
        ASSERT_EQ(made[i].utf16()[made[i].size()], 0);
    }
    EXPECT_EQ(made[20000], QString(20000, QLatin1Char('x')));
    EXPECT_TRUE(made[20001].isEmpty());
    EXPECT_EQ(made[20001].utf16()[0], 0);
}

// A string outlives the maker and its neighbours; one written to while its block is shared
// is copied first and leaves its neighbours as they were; the last of a block may grow in place.
TEST(StringBlocks, AStringLivesWritesAndGoesLikeAnyQString) {
    auto blocks = std::make_unique<StringBlocks>();
    auto made = std::make_unique<QStringList>();
    for (int i = 0; i < 3000; ++i)
        made->append(blocks->latin1(expected(i).toLatin1()));

    QString first = (*made)[0];
    first.append(QStringLiteral(" and more"));
    first.prepend(QStringLiteral("> "));
    (*made)[2][0] = QLatin1Char('#');
    EXPECT_EQ(first, QStringLiteral("> ") + expected(0) + QStringLiteral(" and more"));
    EXPECT_EQ((*made)[1], expected(1));
    EXPECT_EQ((*made)[2], QStringLiteral("#") + expected(2).mid(1));
    EXPECT_EQ((*made)[3], expected(3));

    QString kept = (*made)[1500];
    QString copy = kept;
    made.reset();
    blocks.reset();
    EXPECT_EQ(kept, expected(1500));
    // Two references left to one block: still shared, still copied before a write.
    kept.append(QString(5000, QLatin1Char('y')));
    EXPECT_EQ(copy, expected(1500));
    EXPECT_EQ(kept, expected(1500) + QString(5000, QLatin1Char('y')));
    // The block's last string, written to where it lies.
    QString last = std::move(copy);
    last.append(QStringLiteral("!"));
    last.prepend(QStringLiteral("<"));
    last.chop(2);
    last.squeeze();
    EXPECT_EQ(last, QStringLiteral("<") + expected(1500).chopped(1));
    last.append(QString(70000, QLatin1Char('z')));
    EXPECT_EQ(last.size(), expected(1500).size() + 70000);
    EXPECT_EQ(last.right(3), QStringLiteral("zzz"));
}
