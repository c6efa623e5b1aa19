#include "brackwise.h"

#include <QtTest>

class TagListHandlersTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TagListHandlersTest)
#include "tst_taglisthandlers.moc"
