#include "brackwise.h"

#include <QtTest>

class NavigationTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
