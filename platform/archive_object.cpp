/*
 * Keeps the table of classes that static registrations fill and name lookups search, and answers
 * type tests by walking the base-class chain.
 */
#include "platform/archive_object.h"

#include <cstring>
#include <vector>

namespace {

std::vector<const CRuntimeClass*>& registered_classes()
{
    // Built on first use, so registrations work whatever order the source files' statics start in.
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    // With duplicate names the one registered first wins.
    for (const CRuntimeClass* c : registered_classes())
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

RuntimeClassRegistration::RuntimeClassRegistration(const CRuntimeClass* runtimeClass)
{
    registered_classes().push_back(runtimeClass);
}
