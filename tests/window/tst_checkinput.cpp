#include "brackwise.h"

#include <QtTest>

class CheckInputTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(CheckInputTest)
#include "tst_checkinput.moc"
