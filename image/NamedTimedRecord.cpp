/*
 * Stamps a new record with the current time and, on destruction, deletes the object handed to it,
 * so a caller must not delete that object too.
 */
#include "image/NamedTimedRecord.h"

#include <ctime>
#include <utility>

#include "platform/archive_object.h"

NamedTimedRecord::NamedTimedRecord(CObject* object, std::string name, int value, int x, int y,
                                   int extra1, int extra2)
    : m_pObject(object), m_strName(std::move(name)), m_tCreated(std::time(nullptr)),
      m_nValue(value), m_nX(x), m_nY(y), m_nExtra1(extra1), m_nExtra2(extra2)
{
}

NamedTimedRecord::~NamedTimedRecord()
{
    delete m_pObject;
    m_pObject = nullptr;
    m_nState = 0;
}
