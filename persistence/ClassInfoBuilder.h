#pragma once

#include "persistence/TypeInfo.h"

#include <type_traits>
#include <utility>

// Builds the class descriptor of a class C from its fields and accessor operations:
//
//   static const TClassInfo info = TClassInfoBuilder<TLetterModel>("TLetterModel", TPersistent::staticClassInfo())
//       .field<&TLetterModel::m_caption>("Caption", TypeInfo_string())
//       .property<&TLetterModel::virtualKeyCode, &TLetterModel::setVirtualKeyCode>("VirtualKeyCode", TypeInfo_Byte())
//       .readOnly<&TLetterModel::line>("Line", TypeInfo_Integer())
//       .build();
//
// The accessor family (ordinal, float, string, object, method) follows from the C++ type of the field or
// getter; the declared type descriptor supplies kind and name.
template <class C>
class TClassInfoBuilder
{
public:
    TClassInfoBuilder(AnsiString className, const TClassInfo& parent)
    {
        m_info.ClassName = std::move(className);
        m_info.Parent = &parent;
        m_info.Properties = parent.Properties;
    }

    template <auto Field>
    TClassInfoBuilder& field(AnsiString name, const TTypeInfo& type)
    {
        using T = std::remove_cvref_t<decltype(std::declval<C&>().*Field)>;
        TPropInfo p = makeProp(std::move(name), type);
        setFamily<T>(
            p,
            [](const TObject* o) -> T {
                return static_cast<const C*>(o)->*Field;
            },
            [](TObject* o, const T& v) {
                static_cast<C*>(o)->*Field = v;
            });
        return add(std::move(p));
    }

    // A property with a getter operation and a setter operation (or nullptr for read-only).
    template <auto Getter, auto Setter>
    TClassInfoBuilder& property(AnsiString name, const TTypeInfo& type)
    {
        using T = std::remove_cvref_t<decltype((std::declval<const C&>().*Getter)())>;
        TPropInfo p = makeProp(std::move(name), type);
        if constexpr (std::is_null_pointer_v<decltype(Setter)>) {
            setFamily<T>(
                p,
                [](const TObject* o) -> T {
                    return (static_cast<const C*>(o)->*Getter)();
                },
                nullptr);
        } else {
            setFamily<T>(
                p,
                [](const TObject* o) -> T {
                    return (static_cast<const C*>(o)->*Getter)();
                },
                [](TObject* o, const T& v) {
                    (static_cast<C*>(o)->*Setter)(v);
                });
        }
        return add(std::move(p));
    }

    template <auto Getter>
    TClassInfoBuilder& readOnly(AnsiString name, const TTypeInfo& type)
    {
        return property<Getter, nullptr>(std::move(name), type);
    }

    // A published method. Fn is a free function with exactly the signature its callers cast the code
    // back to (TSaveToStreamCode, TLoadFromStreamCode): calling through another type is undefined.
    template <auto Fn>
    TClassInfoBuilder& method(AnsiString name)
    {
        m_info.Methods.push_back({std::move(name), reinterpret_cast<TPublishedCode>(Fn)});
        return *this;
    }

    // The list reader may create blank instances: C must offer a static createBlank().
    TClassInfoBuilder& blankCreatable()
    {
        m_info.CreateBlank = []() -> TObject* {
            return C::createBlank().release();
        };
        return *this;
    }

    TClassInfo build()
    {
        return std::move(m_info);
    }

private:
    TPropInfo makeProp(AnsiString name, const TTypeInfo& type)
    {
        TPropInfo p;
        p.PropType = &type;
        p.Name = std::move(name);
        p.NameIndex = static_cast<std::int16_t>(m_info.Properties.size());
        return p;
    }

    TClassInfoBuilder& add(TPropInfo p)
    {
        m_info.Properties.push_back(std::move(p));
        return *this;
    }

    // Chooses the accessor family from the C++ type. The lambdas are captureless (they only name template
    // parameters), so they convert to plain function pointers and can be default-constructed as G{}/S{}.
    template <class T, class G, class S>
    static void setFamily(TPropInfo& p, G get, S set)
    {
        constexpr bool hasSetter = !std::is_null_pointer_v<S>;
        if constexpr (std::is_same_v<T, AnsiString>) {
            p.GetProc.Str = +get;
            if constexpr (hasSetter)
                p.SetProc.Str = +set;
        } else if constexpr (std::is_floating_point_v<T>) {
            p.GetProc.Float = [](const TObject* o) -> double {
                return static_cast<double>(G{}(o));
            };
            if constexpr (hasSetter)
                p.SetProc.Float = [](TObject* o, double v) {
                    S{}(o, static_cast<T>(v));
                };
        } else if constexpr (std::is_same_v<T, TMethod>) {
            p.GetProc.Method = +get;
            if constexpr (hasSetter)
                p.SetProc.Method = +set;
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            static_assert(std::is_base_of_v<TObject, Pointee>, "object properties hold TObject descendants");
            p.GetProc.Obj = [](const TObject* o) -> TObject* {
                return G{}(o);
            };
            if constexpr (hasSetter)
                p.SetProc.Obj = [](TObject* o, TObject* v) {
                    S{}(o, static_cast<T>(v));
                };
        } else {
            static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported property type");
            p.GetProc.Ord = [](const TObject* o) -> std::int64_t {
                return static_cast<std::int64_t>(G{}(o));
            };
            if constexpr (hasSetter)
                p.SetProc.Ord = [](TObject* o, std::int64_t v) {
                    S{}(o, static_cast<T>(v));
                };
        }
    }

    TClassInfo m_info;
};
