/****************************************************************************
** Meta object code from reading C++ file 'MainCommands.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../src/shell/MainCommands.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'MainCommands.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// One struct holds the offset table and every name as a char array laid out right after it, so an
// offset counted from the struct's start reaches each name.
struct qt_meta_stringdata_MainCommands_t {
    // Fourteen entries: an offset and a length for each of the seven names.
    uint offsetsAndSizes[14];
    // Each array is its name's length plus the terminating zero. "MainCommands" has 12 characters,
    // so its array has 13.
    char stringdata0[13];
    char stringdata1[21];
    char stringdata2[1];
    char stringdata3[6];
    char stringdata4[8];
    char stringdata5[19];
    char stringdata6[25];
};
// Offsets are counted from the struct's start, so the table's own size is added. The second name
// sits at 13, just past "MainCommands" and its zero.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_MainCommands_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_MainCommands_t qt_meta_stringdata_MainCommands = {
    {
        QT_MOC_LITERAL(0, 12),  // "MainCommands"
        QT_MOC_LITERAL(13, 20),  // "buttonEnabledChanged"
        QT_MOC_LITERAL(34, 0),  // ""
        QT_MOC_LITERAL(35, 5),  // "index"
        QT_MOC_LITERAL(41, 7),  // "enabled"
        QT_MOC_LITERAL(49, 18),  // "treeEnabledChanged"
        QT_MOC_LITERAL(68, 24)   // "deleteMenuEnabledChanged"
    },
    "MainCommands",
    "buttonEnabledChanged",
    "",
    "index",
    "enabled",
    "treeEnabledChanged",
    "deleteMenuEnabledChanged"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// A header of 14 entries comes first. One six-entry row per signal follows from index 14, then the
// parameter rows from 32 (14 + 3 × 6). The second signal's parameters start at 37, five entries
// past 32 (return type, two types, two names), and the third signal's at 40. Names are indices
// into the string table: 1 is "buttonEnabledChanged", and 3 and 4 are "index" and "enabled".
Q_CONSTINIT static const uint qt_meta_data_MainCommands[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       3,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    2,   32,    2, 0x06,    1 /* Public */,
       5,    1,   37,    2, 0x06,    4 /* Public */,
       6,    1,   40,    2, 0x06,    6 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Int, QMetaType::Bool,    3,    4,
    QMetaType::Void, QMetaType::Bool,    4,
    QMetaType::Void, QMetaType::Bool,    4,

       0        // eod
};

// Links the class to QObject's meta object, the two tables and the dispatch function. The type
// list gives the class, then each signal's return and parameter types in table order.
Q_CONSTINIT const QMetaObject MainCommands::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_MainCommands.offsetsAndSizes,
    qt_meta_data_MainCommands,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_MainCommands_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<MainCommands, std::true_type>,
        // method 'buttonEnabledChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>,
        QtPrivate::TypeAndForceComplete<bool, std::false_type>,
        // method 'treeEnabledChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<bool, std::false_type>,
        // method 'deleteMenuEnabledChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<bool, std::false_type>
    >,
    nullptr
} };

// Dispatches by the local method index; 0, 1 and 2 follow the order of the signal rows.
void MainCommands::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<MainCommands *>(_o);
        (void)_t;
        // _a[0] is the return slot, unused for these void signals. The arguments are read from
        // _a[1] onwards, each as a pointer to its type.
        switch (_id) {
        case 0: _t->buttonEnabledChanged((*reinterpret_cast< std::add_pointer_t<int>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<bool>>(_a[2]))); break;
        case 1: _t->treeEnabledChanged((*reinterpret_cast< std::add_pointer_t<bool>>(_a[1]))); break;
        case 2: _t->deleteMenuEnabledChanged((*reinterpret_cast< std::add_pointer_t<bool>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // Finds which signal a member-function pointer names, as a connect given
        // &MainCommands::treeEnabledChanged needs. The pointer arrives in _a[1], and the index is
        // written through _a[0].
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (MainCommands::*)(int , bool );
            if (_t _q_method = &MainCommands::buttonEnabledChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (MainCommands::*)(bool );
            if (_t _q_method = &MainCommands::treeEnabledChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (MainCommands::*)(bool );
            if (_t _q_method = &MainCommands::deleteMenuEnabledChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
    }
}

const QMetaObject *MainCommands::metaObject() const
{
    // A dynamic meta object, when one is set on the object, takes precedence over the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

// Cast by class name: "MainCommands" matches this class, any other name is passed on to QObject,
// and a null name gives null.
void *MainCommands::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_MainCommands.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int MainCommands::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject handles its own methods first and returns the id minus its method count; a negative
    // result means the call was consumed there.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        // This class has three methods, so three are subtracted, and a class derived from this one
        // sees its own methods from 0.
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // All parameter types are built in, so no meta type needs registering and an empty
        // QMetaType is returned.
        if (_id < 3)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void MainCommands::buttonEnabledChanged(int _t1, bool _t2)
{
    // The first slot is null, so no return value is taken. The others point at the arguments,
    // which live through the synchronous activate call.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    // 0 is this signal's local index, the same one qt_static_metacall dispatches on.
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void MainCommands::treeEnabledChanged(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void MainCommands::deleteMenuEnabledChanged(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
