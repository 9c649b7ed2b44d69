#pragma once
// A small record with a name and the time it was made, owning one object.

#include <cstdint>
#include <string>

class CObject;

class NamedTimedRecord {
public:
    // Takes ownership of `object` (may be null); the creation time is now.
    NamedTimedRecord(CObject* object, std::string name, int value, int x, int y, int extra1,
                     int extra2);
    ~NamedTimedRecord();
    NamedTimedRecord(const NamedTimedRecord&) = delete;
    NamedTimedRecord& operator=(const NamedTimedRecord&) = delete;

    int m_nState = 0;
    CObject* m_pObject = nullptr; // owned
    std::string m_strName;
    std::int64_t m_tCreated = 0; // seconds since the epoch
    int m_nValue = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nExtra1 = 0;
    int m_nExtra2 = 0;
};
