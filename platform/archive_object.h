#pragma once
// Serialisable objects: the base class CObject and the run-time class record that the archive
// writes in front of an object (schema and class name) and looks up by name when it reads one
// back. A class joins with DECLARE_SERIAL in its declaration and IMPLEMENT_SERIAL in its
// source file.

#include "platform/win_types.h"

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    UINT m_wSchema;
    // Makes a default-constructed object of the class; null for abstract classes.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class (owned by the caller); null when the class has no factory.
    CObject* CreateObject() const;
    // TRUE when this class is `base` or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered serial class of that name; null when none is.
    static const CRuntimeClass* FromName(const char* className);
};

// Adds a serial class to the table that loading archives search by name. Static instances
// made by IMPLEMENT_SERIAL register their class before main runs.
struct RuntimeClassRegistration {
    explicit RuntimeClassRegistration(const CRuntimeClass* runtimeClass);
};

class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    // Writes or reads the object's own record, by the archive's direction.
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const
    {
        return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
    }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_SERIAL(class_name)                                                                 \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    static const CRuntimeClass* ThisClass()                                                        \
    {                                                                                              \
        return &class##class_name;                                                                 \
    }                                                                                              \
    const CRuntimeClass* GetRuntimeClass() const override;                                         \
    static CObject* CreateObject();

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    const CRuntimeClass class_name::class##class_name = {                                          \
        #class_name, schema, &class_name::CreateObject, RUNTIME_CLASS(base_class_name)};           \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                       \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    static const RuntimeClassRegistration s_register##class_name(RUNTIME_CLASS(class_name));
