/*
 * Returns the sample folder, the LUMO_TEST_DATA string compiled in here.
 */
#include "testdata.h"

QString testDataDir()
{
    return QStringLiteral(LUMO_TEST_DATA);
}
