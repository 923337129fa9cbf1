#pragma once

// Small callback objects that bind an object to one of its member functions.
// Whoever keeps a list of listeners holds them by the interface; a listener
// that leaves builds an equal delegate (same class, object and member
// function) as a probe to find and remove its own.

template <class R>
class iDelegate0
{
public:
    virtual ~iDelegate0() = default;
    virtual R invoke() = 0;
    // Same delegate class, same object, same member function.
    virtual bool isEqual(const iDelegate0* other) const = 0;

    R operator()() { return invoke(); }
};

template <class T, class R>
class MethodDelegate0 : public iDelegate0<R>
{
public:
    using Method = R (T::*)();

    MethodDelegate0(T* object, Method method) : m_object(object), m_method(method) {}

    R invoke() override { return (m_object->*m_method)(); }
    bool isEqual(const iDelegate0<R>* other) const override
    {
        const auto* same = dynamic_cast<const MethodDelegate0*>(other);
        return same != nullptr && same->m_object == m_object && same->m_method == m_method;
    }

    T* getObject() const { return m_object; }

private:
    T* m_object;
    Method m_method;
};

template <class R, class A1, class A2>
class iDelegate2
{
public:
    virtual ~iDelegate2() = default;
    virtual R invoke(A1 first, A2 second) = 0;
    // Same delegate class, same object, same member function.
    virtual bool isEqual(const iDelegate2* other) const = 0;

    R operator()(A1 first, A2 second) { return invoke(first, second); }
};

template <class T, class R, class A1, class A2>
class MethodDelegate2 : public iDelegate2<R, A1, A2>
{
public:
    using Method = R (T::*)(A1, A2);

    MethodDelegate2(T* object, Method method) : m_object(object), m_method(method) {}

    R invoke(A1 first, A2 second) override { return (m_object->*m_method)(first, second); }
    bool isEqual(const iDelegate2<R, A1, A2>* other) const override
    {
        const auto* same = dynamic_cast<const MethodDelegate2*>(other);
        return same != nullptr && same->m_object == m_object && same->m_method == m_method;
    }

    T* getObject() const { return m_object; }

private:
    T* m_object;
    Method m_method;
};
