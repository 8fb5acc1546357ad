// Bound member-function callbacks: an object together with one of its member functions, kept in a
// small value that can be copied, tested for emptiness and called with a fixed argument list. The
// UI tables keep pointers to the functors that live inside the targets, so a functor's identity is
// its address.
//
// makeFunctor(static_cast<CBFunctor0*>(nullptr), object, &Class::Member) builds one; the member may
// belong to a base class of the object, and a virtual member is called through the object's virtual
// table.
#pragma once

#include <cstddef>
#include <cstring>

// The untyped part of every functor: the callee's address and the raw bytes of what to call. It
// cannot make the call itself; the typed classes below add a thunk that knows the real types. The
// callee is not owned, so it must outlive every copy of the functor that is still called.
class CBFunctorBase {
 public:
  // Never needs an object: a null DummyInit* lets a functor be initialised from nullptr, which
  // gives an empty one.
  struct DummyInit {};
  using PlainFunction = void (*)();
  // Room for the bytes of one member-function pointer (two words with g++).
  static constexpr size_t kFunctionBytes = 16;

  CBFunctorBase() = default;
  explicit CBFunctorBase(DummyInit*) {}
  // With a callee: the member-function pointer's bytes (at most kFunctionBytes), the rest zero.
  // Without one: the plain function in the first word.
  CBFunctorBase(const void* callee, PlainFunction function, const void* memberFunction,
                size_t size)
      : m_callee(callee) {
    // The callee decides which form is stored; when it is set, the plain function argument is
    // ignored.
    if (callee) {
      // The buffer starts out zeroed, so a pointer shorter than kFunctionBytes leaves zeros behind
      // it.
      if (size > kFunctionBytes) size = kFunctionBytes;
      if (memberFunction) std::memcpy(m_function, memberFunction, size);
    } else {
      std::memcpy(m_function, &function, sizeof function);
    }
  }

  // Gives the address of the stored bytes, not a callable pointer; Bound::FunctionOf copies them
  // back into the right type.
  const void* getMemFunc() const { return m_function; }
  const void* getCallee() const { return m_callee; }
  // Bound: a callee, or a plain function in the first word.
  operator int() const {
    if (m_callee) return 1;
    PlainFunction first;
    // Copied out rather than read through a cast pointer, because the buffer is an array of bytes
    // and not a function-pointer object.
    std::memcpy(&first, m_function, sizeof first);
    return first != nullptr;
  }

 private:
  // The zero initialiser matters: a functor without a callee reads as empty only because its first
  // word is zero.
  alignas(alignof(void*)) unsigned char m_function[kFunctionBytes] = {};
  const void* m_callee = nullptr;
};

// A callback without arguments. The base carries the data and m_thunk the one function that can
// interpret it, so the two must come from the same translator.
class CBFunctor0 : public CBFunctorBase {
 public:
  using Thunk = void (*)(const CBFunctorBase&);
  // Makes an empty functor whatever pointer is passed; the argument is not read.
  CBFunctor0(DummyInit* = nullptr) {}
  CBFunctor0(Thunk thunk, const void* callee, PlainFunction function, const void* memberFunction,
             size_t size)
      : CBFunctorBase(callee, function, memberFunction, size), m_thunk(thunk) {}
  // Call only a bound functor: an empty one has a null thunk, and this does not test for it.
  void operator()() const { m_thunk(*this); }

 private:
  // The only trace of the callee's and member's types once a translator has been copied into a
  // plain CBFunctor0.
  Thunk m_thunk = nullptr;
};

// The same scheme with one argument. P1 is part of the functor's type, so the caller needs to know
// the argument list but not the class of the callee.
template <class P1>
class CBFunctor1 : public CBFunctorBase {
 public:
  using Thunk = void (*)(const CBFunctorBase&, P1);
  CBFunctor1(DummyInit* = nullptr) {}
  CBFunctor1(Thunk thunk, const void* callee, PlainFunction function, const void* memberFunction,
             size_t size)
      : CBFunctorBase(callee, function, memberFunction, size), m_thunk(thunk) {}
  void operator()(P1 p1) const { m_thunk(*this, p1); }

 private:
  Thunk m_thunk = nullptr;
};

template <class P1, class P2>
class CBFunctor2 : public CBFunctorBase {
 public:
  using Thunk = void (*)(const CBFunctorBase&, P1, P2);
  CBFunctor2(DummyInit* = nullptr) {}
  CBFunctor2(Thunk thunk, const void* callee, PlainFunction function, const void* memberFunction,
             size_t size)
      : CBFunctorBase(callee, function, memberFunction, size), m_thunk(thunk) {}
  void operator()(P1 p1, P2 p2) const { m_thunk(*this, p1, p2); }

 private:
  Thunk m_thunk = nullptr;
};

template <class P1, class P2, class P3>
class CBFunctor3 : public CBFunctorBase {
 public:
  using Thunk = void (*)(const CBFunctorBase&, P1, P2, P3);
  CBFunctor3(DummyInit* = nullptr) {}
  CBFunctor3(Thunk thunk, const void* callee, PlainFunction function, const void* memberFunction,
             size_t size)
      : CBFunctorBase(callee, function, memberFunction, size), m_thunk(thunk) {}
  void operator()(P1 p1, P2 p2, P3 p3) const { m_thunk(*this, p1, p2, p3); }

 private:
  Thunk m_thunk = nullptr;
};

// The one-argument form whose result is handed back to the caller; the thunk's return type is RT,
// so the member's result must convert to it.
template <class P1, class RT>
class CBFunctor1wRet : public CBFunctorBase {
 public:
  using Thunk = RT (*)(const CBFunctorBase&, P1);
  CBFunctor1wRet(DummyInit* = nullptr) {}
  CBFunctor1wRet(Thunk thunk, const void* callee, PlainFunction function,
                 const void* memberFunction, size_t size)
      : CBFunctorBase(callee, function, memberFunction, size), m_thunk(thunk) {}
  RT operator()(P1 p1) const { return m_thunk(*this, p1); }

 private:
  Thunk m_thunk = nullptr;
};

namespace cbfunctor_detail {
// Undoes the type erasure. It must be used with exactly the Callee and MemFunc the functor was
// built from, since nothing in the stored bytes records them; each translator guarantees this by
// naming the same pair in its constructor and its thunk.
template <class Callee, class MemFunc>
struct Bound {
  // With this check the size clamp in CBFunctorBase's constructor cannot cut short a pointer that
  // comes from a translator.
  static_assert(sizeof(MemFunc) <= CBFunctorBase::kFunctionBytes,
                "a member-function pointer must fit the functor's buffer");
  // The address was stored from a Callee*, so it has to be cast back to Callee* and not to a base
  // class, whose part of the object may lie at another address. The ->* in the thunks then makes
  // any base-class adjustment.
  static Callee* CalleeOf(const CBFunctorBase& f) {
    return static_cast<Callee*>(const_cast<void*>(f.getCallee()));
  }
  static MemFunc FunctionOf(const CBFunctorBase& f) {
    MemFunc function;
    std::memcpy(&function, f.getMemFunc(), sizeof function);
    return function;
  }
};
}  // namespace cbfunctor_detail

// Binds one object and one member and supplies the matching thunk. It adds no fields, so copying
// it into a CBFunctor0 drops only the type, and the copy stays callable after the translator is
// gone.
template <class Callee, class MemFunc>
class CBMemberTranslator0 : public CBFunctor0 {
  using B = cbfunctor_detail::Bound<Callee, MemFunc>;

 public:
  // Only the object's address is kept, while the bytes of the member pointer are copied; the
  // function argument may therefore be a temporary.
  CBMemberTranslator0(Callee& callee, const MemFunc& function)
      : CBFunctor0(thunk, &callee, nullptr, &function, sizeof(MemFunc)) {}
  // Static, so that its address fits the plain Thunk pointer. The functor passes itself in, and
  // callee and member are rebuilt from it at each call.
  static void thunk(const CBFunctorBase& f) { (B::CalleeOf(f)->*B::FunctionOf(f))(); }
};

template <class P1, class Callee, class MemFunc>
class CBMemberTranslator1 : public CBFunctor1<P1> {
  using B = cbfunctor_detail::Bound<Callee, MemFunc>;

 public:
  CBMemberTranslator1(Callee& callee, const MemFunc& function)
      : CBFunctor1<P1>(thunk, &callee, nullptr, &function, sizeof(MemFunc)) {}
  static void thunk(const CBFunctorBase& f, P1 p1) { (B::CalleeOf(f)->*B::FunctionOf(f))(p1); }
};

template <class P1, class P2, class Callee, class MemFunc>
class CBMemberTranslator2 : public CBFunctor2<P1, P2> {
  using B = cbfunctor_detail::Bound<Callee, MemFunc>;

 public:
  CBMemberTranslator2(Callee& callee, const MemFunc& function)
      : CBFunctor2<P1, P2>(thunk, &callee, nullptr, &function, sizeof(MemFunc)) {}
  static void thunk(const CBFunctorBase& f, P1 p1, P2 p2) {
    (B::CalleeOf(f)->*B::FunctionOf(f))(p1, p2);
  }
};

template <class P1, class P2, class P3, class Callee, class MemFunc>
class CBMemberTranslator3 : public CBFunctor3<P1, P2, P3> {
  using B = cbfunctor_detail::Bound<Callee, MemFunc>;

 public:
  CBMemberTranslator3(Callee& callee, const MemFunc& function)
      : CBFunctor3<P1, P2, P3>(thunk, &callee, nullptr, &function, sizeof(MemFunc)) {}
  // The arguments have the functor's types here and are converted to the member's own parameter
  // types, if those differ, in the call.
  static void thunk(const CBFunctorBase& f, P1 p1, P2 p2, P3 p3) {
    (B::CalleeOf(f)->*B::FunctionOf(f))(p1, p2, p3);
  }
};

template <class P1, class RT, class Callee, class MemFunc>
class CBMemberTranslator1wRet : public CBFunctor1wRet<P1, RT> {
  using B = cbfunctor_detail::Bound<Callee, MemFunc>;

 public:
  CBMemberTranslator1wRet(Callee& callee, const MemFunc& function)
      : CBFunctor1wRet<P1, RT>(thunk, &callee, nullptr, &function, sizeof(MemFunc)) {}
  static RT thunk(const CBFunctorBase& f, P1 p1) { return (B::CalleeOf(f)->*B::FunctionOf(f))(p1); }
};

// The first argument names the functor type and is otherwise ignored (always null).
template <class Callee, class MemFunc>
CBMemberTranslator0<Callee, MemFunc> makeFunctor(CBFunctor0*, Callee& callee,
                                                 const MemFunc& function) {
  // The result is usually assigned to a CBFunctor0, which slices the translator without losing
  // data.
  return CBMemberTranslator0<Callee, MemFunc>(callee, function);
}

// P1 is deduced from the null pointer's type and not from the member, so that first argument both
// picks the overload and fixes the signature the caller will use.
template <class P1, class Callee, class MemFunc>
CBMemberTranslator1<P1, Callee, MemFunc> makeFunctor(CBFunctor1<P1>*, Callee& callee,
                                                     const MemFunc& function) {
  return CBMemberTranslator1<P1, Callee, MemFunc>(callee, function);
}

template <class P1, class P2, class Callee, class MemFunc>
CBMemberTranslator2<P1, P2, Callee, MemFunc> makeFunctor(CBFunctor2<P1, P2>*, Callee& callee,
                                                         const MemFunc& function) {
  return CBMemberTranslator2<P1, P2, Callee, MemFunc>(callee, function);
}

template <class P1, class P2, class P3, class Callee, class MemFunc>
CBMemberTranslator3<P1, P2, P3, Callee, MemFunc> makeFunctor(CBFunctor3<P1, P2, P3>*,
                                                             Callee& callee,
                                                             const MemFunc& function) {
  return CBMemberTranslator3<P1, P2, P3, Callee, MemFunc>(callee, function);
}

// For members with a result: P1 and RT both come from the functor pointer, as in
// CBFunctor1wRet<const char*, char*>.
template <class P1, class RT, class Callee, class MemFunc>
CBMemberTranslator1wRet<P1, RT, Callee, MemFunc> makeFunctor(CBFunctor1wRet<P1, RT>*,
                                                             Callee& callee,
                                                             const MemFunc& function) {
  return CBMemberTranslator1wRet<P1, RT, Callee, MemFunc>(callee, function);
}
