/*
 * The contract between vexpad and its plug-ins (shared objects loaded by absolute path).
 *
 * Usable from C (C11) and C++. Every entry point and every interface function uses the platform's C
 * calling convention; a plug-in exports its EXTP_ functions with default visibility (ORVEX_PLUGIN_EXPORT).
 *
 * Texts are BSTRs: UTF-16 code units, preceded by a uint32_t byte length and followed by a 0 unit,
 * allocated and freed only with SysAllocStringLen / SysReAllocStringLen / SysFreeString, which both
 * sides take from liborvexolestr.so (vexpad loads it globally: a plug-in may link it or leave the four
 * functions undefined). NULL is the empty text.
 *
 * A function with a text result takes the address of the caller's BSTR variable as its last argument:
 * free what the variable holds (SysFreeString(NULL) is harmless), store a new BSTR (or NULL). The caller
 * owns the result.
 */
#ifndef ORVEX_PLUGIN_H
#define ORVEX_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
typedef char16_t OrvexChar16;
#else
#include <uchar.h>
typedef char16_t OrvexChar16;
#endif

typedef OrvexChar16* BSTR;

#if defined(__GNUC__)
#define ORVEX_API_VISIBLE __attribute__((visibility("default")))
#define ORVEX_UNUSED __attribute__((unused))
#else
#define ORVEX_API_VISIBLE
#define ORVEX_UNUSED
#endif

#ifdef __cplusplus
#define ORVEX_PLUGIN_EXPORT extern "C" ORVEX_API_VISIBLE
#else
#define ORVEX_PLUGIN_EXPORT ORVEX_API_VISIBLE
#endif

/* ---- OLE strings (liborvexolestr.so) ------------------------------------------------------------ */

/* A new string of length units copied from text (text NULL: length units of zero). NULL when out of
 * memory. */
ORVEX_API_VISIBLE BSTR SysAllocStringLen(const OrvexChar16* text, uint32_t length);
/* Replaces *target by a new string of length units from text (text may point into *target). Non-zero on
 * success; on failure *target is unchanged. */
ORVEX_API_VISIBLE int SysReAllocStringLen(BSTR* target, const OrvexChar16* text, uint32_t length);
ORVEX_API_VISIBLE void SysFreeString(BSTR text);
/* The number of UTF-16 units (0 for NULL). */
ORVEX_API_VISIBLE uint32_t SysStringLen(BSTR text);

/* ---- identities --------------------------------------------------------------------------------- */

typedef struct OrvexGuid
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} OrvexGuid;

typedef int32_t HRESULT;
#define ORVEX_S_OK ((HRESULT)0)
#define ORVEX_E_NOINTERFACE ((HRESULT)0x80004002u)
#define ORVEX_E_POINTER ((HRESULT)0x80004003u)

/* {00000000-0000-0000-C000-000000000046} */
static const OrvexGuid IID_IUnknown ORVEX_UNUSED = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
/* {D3BC938E-F6BC-4AEA-8D89-3FE93DE1EA38} */
static const OrvexGuid IID_ILetterModel ORVEX_UNUSED = {
    0xD3BC938E, 0xF6BC, 0x4AEA, {0x8D, 0x89, 0x3F, 0xE9, 0x3D, 0xE1, 0xEA, 0x38}};
/* {D9EE6D50-0958-41E5-8828-7665132BEB0E} */
static const OrvexGuid IID_IOrvexHost ORVEX_UNUSED = {
    0xD9EE6D50, 0x0958, 0x41E5, {0x88, 0x28, 0x76, 0x65, 0x13, 0x2B, 0xEB, 0x0E}};
/* {0033F5AB-421D-4242-AB26-64CE5BD45037} */
static const OrvexGuid IID_IKwPlugInManager ORVEX_UNUSED = {
    0x0033F5AB, 0x421D, 0x4242, {0xAB, 0x26, 0x64, 0xCE, 0x5B, 0xD4, 0x50, 0x37}};

/* The host id vexpad passes to EXTP_IsPlugIn (as zero-terminated UTF-16). */
#define ORVEX_HOST_ID "{551096E7-1B33-4C4D-88A9-759F80854209}"

/* ---- service kinds and ids ---------------------------------------------------------------------- */

enum
{
    PISK_Simple = 0,     /* called at the hook of its id */
    PISK_Persistent = 1, /* always running while the keyboard window is shown */
    PISK_Import = 2,
    PISK_Export = 3,
    PISK_Input = 4,
    PISK_Output = 5, /* with id 24: a layout provider */
    PISK_InOutput = 6,
    PISK_Background = 7, /* always running, as PISK_Persistent */
    PISK_StartOnly = 8,
    PISK_EndOnly = 9
};

enum
{
    ORVEX_HOOK_AFTER_LETTER_CLICK = 11,
    ORVEX_HOOK_BEFORE_LETTER_CLICK = 12,
    ORVEX_HOOK_BEFORE_FOCUS_CHANGE = 13,
    ORVEX_HOOK_AFTER_FOCUS_CHANGE = 14,
    ORVEX_HOOK_BEFORE_ACTION = 15,
    ORVEX_HOOK_PLUGIN_ACTION = 16,
    ORVEX_HOOK_BEFORE_ACTION_KEY = 17,
    ORVEX_HOOK_AFTER_ACTION_KEY = 18,
    ORVEX_HOOK_VIRTUAL_KEY = 19,
    ORVEX_HOOK_LETTER_TEXT = 20,
    ORVEX_HOOK_AFTER_TEXT_KEY = 21,
    ORVEX_HOOK_BEFORE_KEY_EVENTS = 22,
    ORVEX_HOOK_AFTER_KEY_EVENTS = 23,
    ORVEX_HOOK_LAYOUT_PROVIDER = 24,
    ORVEX_HOOK_TOGGLE_STATE = 25
};

/* ---- IUnknown ----------------------------------------------------------------------------------- */

typedef struct IUnknown IUnknown;
typedef struct IUnknownVtbl
{
    HRESULT (*QueryInterface)(IUnknown* self, const OrvexGuid* iid, void** object);
    uint32_t (*AddRef)(IUnknown* self);
    uint32_t (*Release)(IUnknown* self);
} IUnknownVtbl;
struct IUnknown
{
    const IUnknownVtbl* lpVtbl;
};

/* ---- ILetterModel: one key, valid only during the service call that received it ------------------ */

typedef struct ILetterModel ILetterModel;
typedef struct ILetterModelVtbl
{
    HRESULT (*QueryInterface)(ILetterModel* self, const OrvexGuid* iid, void** object); /* 0 */
    uint32_t (*AddRef)(ILetterModel* self);
    uint32_t (*Release)(ILetterModel* self);
    void (*GetCaption)(ILetterModel* self, BSTR* result); /* 3 */
    void (*GetLetterValue)(ILetterModel* self, BSTR* result);
    void (*GetShiftCaption)(ILetterModel* self, BSTR* result);
    void (*GetShiftValue)(ILetterModel* self, BSTR* result);
    void (*GetAltLCaption)(ILetterModel* self, BSTR* result);
    void (*GetAltLValue)(ILetterModel* self, BSTR* result);
    void (*GetAltRCaption)(ILetterModel* self, BSTR* result);
    void (*GetAltRValue)(ILetterModel* self, BSTR* result); /* 10 */
    void (*GetControlCaption)(ILetterModel* self, BSTR* result);
    void (*GetControlValue)(ILetterModel* self, BSTR* result);
    uint8_t (*GetVirtualKeyCode)(ILetterModel* self); /* the stored code, not the effective one */
    uint8_t (*GetLetterType)(ILetterModel* self);
    int32_t (*GetLetterColor)(ILetterModel* self);
    int32_t (*GetWidthScale)(ILetterModel* self);
    int32_t (*GetColor)(ILetterModel* self);
    uint8_t (*GetInternalGlyphSize)(ILetterModel* self);
    int32_t (*GetInternalGlyphIndex)(ILetterModel* self);
    void (*GetActionName)(ILetterModel* self, BSTR* result); /* 20 */
    int32_t (*GetLine)(ILetterModel* self);
    void (*GetLetterFontName)(ILetterModel* self, BSTR* result);
    int32_t (*GetLetterFontSize)(ILetterModel* self);
    uint8_t (*GetLetterFontStyle)(ILetterModel* self);        /* bit 0 bold, 1 italic, 2 underline, 3 strike-out */
    void (*GetLetterGlyph)(ILetterModel* self, BSTR* result); /* the key's picture as BMP bytes in hex */
    void (*SetCaption)(ILetterModel* self, BSTR value);       /* 26 */
    void (*SetLetterValue)(ILetterModel* self, BSTR value);
    void (*SetShiftCaption)(ILetterModel* self, BSTR value);
    void (*SetShiftValue)(ILetterModel* self, BSTR value);
    void (*SetAltLCaption)(ILetterModel* self, BSTR value); /* 30 */
    void (*SetAltLValue)(ILetterModel* self, BSTR value);
    void (*SetAltRCaption)(ILetterModel* self, BSTR value);
    void (*SetAltRValue)(ILetterModel* self, BSTR value);
    void (*SetControlCaption)(ILetterModel* self, BSTR value);
    void (*SetControlValue)(ILetterModel* self, BSTR value);
    void (*SetVirtualKeyCode)(ILetterModel* self, uint8_t value);
    void (*SetLetterType)(ILetterModel* self, uint8_t value);
    void (*SetLetterColor)(ILetterModel* self, int32_t value);
    void (*SetWidthScale)(ILetterModel* self, int32_t value);
    void (*SetColor)(ILetterModel* self, int32_t value); /* 40 */
    void (*SetInternalGlyphSize)(ILetterModel* self, uint8_t value);
    void (*SetInternalGlyphIndex)(ILetterModel* self, int32_t value);
    void (*SetActionName)(ILetterModel* self, BSTR value);
    void (*SetLetterFontName)(ILetterModel* self, BSTR value);
    void (*SetLetterFontSize)(ILetterModel* self, int32_t value);
    void (*SetLetterFontStyle)(ILetterModel* self, uint8_t value);
    void (*SetLetterGlyph)(ILetterModel* self, BSTR value); /* 47 */
} ILetterModelVtbl;
struct ILetterModel
{
    const ILetterModelVtbl* lpVtbl;
};

/* ---- IOrvexHost: the keyboard, valid until the keyboard window goes ----------------------------- */

typedef struct IOrvexHost IOrvexHost;
typedef struct IOrvexHostVtbl
{
    HRESULT (*QueryInterface)(IOrvexHost* self, const OrvexGuid* iid, void** object); /* 0 */
    uint32_t (*AddRef)(IOrvexHost* self);
    uint32_t (*Release)(IOrvexHost* self);
    /* 3..14 act on the keyboard and are serialised among themselves */
    void (*KeyEvent)(IOrvexHost* self, uint8_t virtualKey, uint8_t scanCode, uint32_t flags, uintptr_t extraInfo);
    uint8_t (*GetModifierState)(IOrvexHost* self);
    void (*PressModifiers)(IOrvexHost* self, uint8_t state);
    void (*ReleaseModifiers)(IOrvexHost* self);
    void (*ArrangeSideButtons)(IOrvexHost* self);
    void (*RefreshToggleStates)(IOrvexHost* self);
    void (*KeepOnTop)(IOrvexHost* self);
    void (*SmallMode)(IOrvexHost* self); /* 10 */
    void (*NormalMode)(IOrvexHost* self);
    void (*LoadOptions)(IOrvexHost* self);
    uint8_t (*LoadLayoutFile)(IOrvexHost* self, BSTR fileName);
    uint8_t (*SetLayoutByUniqueId)(IOrvexHost* self, BSTR uniqueId);
    /* 15..26 read and set values */
    uint8_t (*GetAutoActivate)(IOrvexHost* self);
    void (*SetAutoActivate)(IOrvexHost* self, uint8_t value);
    uint32_t (*GetCurrentWindowHandle)(IOrvexHost* self);
    void (*SetCurrentWindowHandle)(IOrvexHost* self, uint32_t window);
    uint32_t (*GetCurrentFocusHandle)(IOrvexHost* self);
    void (*SetCurrentFocusHandle)(IOrvexHost* self, uint32_t window); /* 20 */
    uint8_t (*GetSimulateKind)(IOrvexHost* self);
    void (*SetSimulateKind)(IOrvexHost* self, uint8_t kind);
    uint8_t (*GetRepeatedSimulation)(IOrvexHost* self);
    void (*SetRepeatedSimulation)(IOrvexHost* self, uint8_t value);
    uint8_t (*GetStupidEdit)(IOrvexHost* self);
    void (*SetStupidEdit)(IOrvexHost* self, uint8_t value); /* 26 */
} IOrvexHostVtbl;
struct IOrvexHost
{
    const IOrvexHostVtbl* lpVtbl;
};

/* ---- IKwPlugInManager: from the manager pointer of EXTP_InitPlugIn by QueryInterface ------------ */

typedef struct IKwPlugInManager IKwPlugInManager;
typedef struct IKwPlugInManagerVtbl
{
    HRESULT (*QueryInterface)(IKwPlugInManager* self, const OrvexGuid* iid, void** object);
    uint32_t (*AddRef)(IKwPlugInManager* self);
    uint32_t (*Release)(IKwPlugInManager* self);
    /* "KwOrvexPlugIns\PluginsData": group [PluginsData] of KwOrvexPlugIns.ini */
    void (*GetPlugInDataKey)(IKwPlugInManager* self, BSTR* result);
} IKwPlugInManagerVtbl;
struct IKwPlugInManager
{
    const IKwPlugInManagerVtbl* lpVtbl;
};

/* ---- the entry points a plug-in exports ----------------------------------------------------------
 * Version 1 needs EXTP_IsPlugIn and every name marked v1; version 2 (EXTP_GetPlugInManagerVersion
 * present, returning 2) every name. A missing name refuses the plug-in. */

typedef uint8_t (*EXTP_IsPlugIn_t)(const OrvexChar16* hostId);                          /* v1 v2 */
typedef int32_t (*EXTP_GetPlugInManagerVersion_t)(void);                                /* v2 */
typedef void (*EXTP_GetPlugInText_t)(BSTR* text);                                       /* v1 v2: the five texts */
typedef uint8_t (*EXTP_InitPlugIn_t)(IUnknown* manager);                                /* v2 */
typedef uint8_t (*EXTP_DonePlugIn_t)(IUnknown* manager);                                /* v2 */
typedef uint8_t (*EXTP_GetPlugInConfigable_t)(int32_t reserved);                        /* v2 */
typedef void (*EXTP_ShowPlugInConfigDialog_t)(int32_t reserved);                        /* v2 */
typedef int32_t (*EXTP_GetServiceCount_t)(void);                                        /* v1 v2 */
typedef void (*EXTP_GetServiceText_t)(BSTR* text, int32_t service);                     /* v1 v2: name, description */
typedef int32_t (*EXTP_GetServiceID_t)(int32_t service);                                /* v1 v2 */
typedef uint8_t (*EXTP_GetServiceKind_t)(int32_t service);                              /* v1 v2 */
typedef int32_t (*EXTP_GetServiceCount2_t)(int32_t service);                            /* v1 v2: input, output count */
typedef void (*EXTP_SetServiceInput_t)(int32_t service, int32_t input, intptr_t value); /* v1 v2 */
typedef void (*EXTP_SetServiceInterface_t)(void);                                       /* v1 v2: never called */
typedef intptr_t (*EXTP_GetServiceOutput_t)(int32_t service, int32_t output);           /* v1 v2 */
typedef void (*EXTP_ServiceStep_t)(int32_t service);                                    /* v1 v2: Init, Done */
typedef void (*EXTP_ExecuteService_t)(int32_t service, IOrvexHost* host);               /* v1 v2 */
typedef uint8_t (*EXTP_GetServiceConfigable_t)(int32_t service, int32_t reserved);      /* v2 */
typedef void (*EXTP_ShowServiceConfigDialog_t)(int32_t service, int32_t reserved);      /* v2 */
typedef int32_t (*EXTP_GetLastError_t)(void);                                           /* v1 v2: never called */

#ifdef __cplusplus
}
#endif

#endif /* ORVEX_PLUGIN_H */
