/*
 * The sample plug-in of the tests, in plain C, built in several variants (see CMakeLists.txt):
 *   SAMPLE_TAG        name in the log lines ("full", "v1", ...)
 *   SAMPLE_NO_VERSION a version-1 plug-in: no EXTP_GetPlugInManagerVersion
 *   SAMPLE_VERSION    what EXTP_GetPlugInManagerVersion answers (2 unless set)
 *   SAMPLE_PATH_NAME  EXTP_GetPlugInName answers a name with a path in it
 *   SAMPLE_OMIT_LAST_ERROR, SAMPLE_OMIT_SET_SERVICE_INTERFACE, SAMPLE_OMIT_GET_SERVICE_OUTPUT: leave it out
 *   SAMPLE_REFUSE_HOST, SAMPLE_INIT_FAILS, SAMPLE_SERVICE_COUNT: refusals and the number of services used
 *   SAMPLE_CRASH_VK   hook 19 crashes (writes through a null pointer) when asked for that virtual key
 *
 * $ORVEX_SAMPLE_NAME_LENGTH, when set, makes EXTP_GetPlugInName answer that many characters "N".
 * Every call is appended to the file $ORVEX_SAMPLE_LOG, one line each: "<tag> <what> ...".
 * What a service answers at its hook can be set with $ORVEX_SAMPLE_OUT_<tag>_<service index>:
 * comma-separated outputs, each a number or "t:" and a text ("-" for no outputs). Without it the
 * built-in behaviour below applies.
 * $ORVEX_SAMPLE_MARK_<tag>=<hook>: at that hook the service logs "mark hook=<id> line=<row>" and appends
 * "!" to the key's caption through its ILetterModel.
 * $ORVEX_SAMPLE_KEEP_<tag>=<hook>: the service keeps that hook's ILetterModel without AddRef; every
 * later key hook logs "kept hook=<id> caption=<what the kept model answers>".
 * $ORVEX_SAMPLE_SEND_<tag>=<hook>: at that hook the service sends an "A" (0x41) down through the host.
 * $ORVEX_SAMPLE_THREAD_SEND_<tag>=<hook>: at that hook the service asks the always-running service's
 * thread to send a "B" (0x42, down and up) through the host, and goes on without waiting for it; the
 * thread logs "thread sent B" once the host has taken both.
 */
#include "plugins/orvex_plugin.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef SAMPLE_TAG
#define SAMPLE_TAG "full"
#endif
#ifndef SAMPLE_VERSION
#define SAMPLE_VERSION 2
#endif
#ifdef SAMPLE_PATH_NAME
#define SAMPLE_NAME "C:\\X\\Tool"
#else
#define SAMPLE_NAME "Orvex Beispiel " SAMPLE_TAG
#endif

typedef struct Service
{
    const char* name;
    int32_t id;
    uint8_t kind;
    uint8_t configable;
} Service;

/* Every hook id once, a layout provider, a background service, and services the keyboard never calls. */
static const Service kServices[] = {
    {"NachKlick", 11, PISK_Simple, 0},         /* 0 */
    {"VorKlick", 12, PISK_Input, 1},           /* 1 */
    {"VorFokus", 13, PISK_Simple, 0},          /* 2 */
    {"NachFokus", 14, PISK_Simple, 0},         /* 3 */
    {"VorAktion", 15, PISK_InOutput, 0},       /* 4: vetoes keys captioned "Veto" */
    {"PlugInAktion", 16, PISK_Simple, 0},      /* 5 */
    {"VorAktionstaste", 17, PISK_Simple, 0},   /* 6 */
    {"NachAktionstaste", 18, PISK_Simple, 0},  /* 7 */
    {"Tastencode", 19, PISK_InOutput, 0},      /* 8: X (0x58) becomes Y (0x59) */
    {"Text", 20, PISK_InOutput, 0},            /* 9: "a" becomes "o", "0" becomes empty */
    {"NachText", 21, PISK_Simple, 0},          /* 10 */
    {"VorTastenfolge", 22, PISK_Simple, 0},    /* 11 */
    {"NachTastenfolge", 23, PISK_Simple, 0},   /* 12 */
    {"Umschaltzustand", 25, PISK_InOutput, 0}, /* 13: passes the state on */
    {"Layout", 24, PISK_Output, 0},            /* 14: layout from $ORVEX_SAMPLE_LAYOUT_FILE */
    {"Hintergrund", 12, PISK_Background, 0},   /* 15: runs a thread that asks the host */
    {"Export", 11, PISK_Export, 0},            /* 16: never called */
    {"Fremd", 30, PISK_Simple, 0},             /* 17: unknown id, never called */
    {"Art8", 22, 8, 0},                        /* 18: kind 8, never called */
};
#define SERVICE_TOTAL ((int32_t)(sizeof(kServices) / sizeof(kServices[0])))
#ifndef SAMPLE_SERVICE_COUNT
#define SAMPLE_SERVICE_COUNT SERVICE_TOTAL
#endif

enum
{
    kMaxInputs = 8,
    kMaxOutputs = 8,
    kTextMax = 256
};

static intptr_t g_inputs[SERVICE_TOTAL][kMaxInputs];
static int32_t g_inputCount[SERVICE_TOTAL];
static intptr_t g_outputs[SERVICE_TOTAL][kMaxOutputs];
static int32_t g_outputCount[SERVICE_TOTAL];
/* Texts handed out as outputs stay valid until the next use of the service. */
static OrvexChar16 g_outputTexts[SERVICE_TOTAL][kMaxOutputs][kTextMax];
static OrvexChar16* g_layoutText;
static pthread_t g_thread;
static int g_threadRunning;
/* What the hooks ask of the thread, under g_requestMutex. */
static pthread_mutex_t g_requestMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_requestCondition = PTHREAD_COND_INITIALIZER;
static int g_sendRequests;
static int g_stopThread;

static int hookFromEnvironment(const char* what);

/* ---- small helpers ---- */

static void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

#include <stdarg.h>
static void logLine(const char* format, ...)
{
    const char* path = getenv("ORVEX_SAMPLE_LOG");
    if (!path)
        return;
    FILE* file = fopen(path, "a");
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    fprintf(file, "%s ", SAMPLE_TAG);
    vfprintf(file, format, args);
    fputc('\n', file);
    va_end(args);
    fclose(file);
}

/* UTF-16 to UTF-8 (enough for the tests' texts: no surrogate pairs needed beyond copying). */
static void toUtf8(const OrvexChar16* text, char* out, size_t size)
{
    size_t n = 0;
    for (; text && *text && n + 4 < size; ++text) {
        unsigned c = *text;
        if (c < 0x80) {
            out[n++] = (char)c;
        } else if (c < 0x800) {
            out[n++] = (char)(0xC0 | (c >> 6));
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else {
            out[n++] = (char)(0xE0 | (c >> 12));
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        }
    }
    out[n] = 0;
}

static void fromLatin1(const char* text, OrvexChar16* out, size_t size)
{
    size_t n = 0;
    for (; text && text[n] && n + 1 < size; ++n)
        out[n] = (unsigned char)text[n];
    out[n] = 0;
}

static size_t length16(const OrvexChar16* text)
{
    size_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

/* Stores a text into the host's variable: frees what is there, as the contract says. */
static void storeText(BSTR* target, const char* latin1)
{
    OrvexChar16 buffer[kTextMax];
    fromLatin1(latin1, buffer, kTextMax);
    SysReAllocStringLen(target, buffer, (uint32_t)length16(buffer));
}

static void captionOf(ILetterModel* key, char* out, size_t size)
{
    BSTR caption = NULL;
    out[0] = 0;
    if (!key)
        return;
    key->lpVtbl->GetCaption(key, &caption);
    toUtf8(caption, out, size);
    SysFreeString(caption);
}

/* ---- entry points ---- */

ORVEX_PLUGIN_EXPORT uint8_t EXTP_IsPlugIn(const OrvexChar16* hostId)
{
    char id[kTextMax];
    toUtf8(hostId, id, sizeof id);
    logLine("IsPlugIn %s", id);
#ifdef SAMPLE_REFUSE_HOST
    return 0;
#else
    return 1;
#endif
}

#ifndef SAMPLE_NO_VERSION
ORVEX_PLUGIN_EXPORT int32_t EXTP_GetPlugInManagerVersion(void)
{
    logLine("GetPlugInManagerVersion");
    return SAMPLE_VERSION;
}
#endif

ORVEX_PLUGIN_EXPORT void EXTP_GetPlugInDescription(BSTR* text)
{
    storeText(text, "Beispiel-Plug-in der Tests");
}

ORVEX_PLUGIN_EXPORT void EXTP_GetPlugInVersion(BSTR* text)
{
    storeText(text, "1.2.3");
}

ORVEX_PLUGIN_EXPORT void EXTP_GetPlugInProducer(BSTR* text)
{
    storeText(text, "Orvex");
}

ORVEX_PLUGIN_EXPORT void EXTP_GetPlugInName(BSTR* text)
{
    const char* length = getenv("ORVEX_SAMPLE_NAME_LENGTH");
    const long n = length ? strtol(length, NULL, 10) : 0;
    if (n > 0) {
        OrvexChar16* name = malloc((size_t)n * sizeof(OrvexChar16));
        if (!name)
            return;
        for (long i = 0; i < n; ++i)
            name[i] = 'N';
        SysReAllocStringLen(text, name, (uint32_t)n);
        free(name);
        return;
    }
    storeText(text, SAMPLE_NAME);
}

/* Leaves the variable as it is: the host must see the empty text. */
ORVEX_PLUGIN_EXPORT void EXTP_GetPlugInHelpFile(BSTR* text)
{
    (void)text;
}

/* Exported by the version-1 variant too: the host must never call them there. */
ORVEX_PLUGIN_EXPORT uint8_t EXTP_InitPlugIn(IUnknown* manager)
{
    IKwPlugInManager* plugInManager = NULL;
    char key[kTextMax] = "";
    if (manager && manager->lpVtbl->QueryInterface(manager, &IID_IKwPlugInManager, (void**)&plugInManager) == 0) {
        BSTR text = NULL;
        plugInManager->lpVtbl->GetPlugInDataKey(plugInManager, &text);
        toUtf8(text, key, sizeof key);
        SysFreeString(text);
        plugInManager->lpVtbl->Release(plugInManager);
    }
    logLine("InitPlugIn %s", key);
#ifdef SAMPLE_INIT_FAILS
    return 0;
#else
    return 1;
#endif
}

ORVEX_PLUGIN_EXPORT uint8_t EXTP_DonePlugIn(IUnknown* manager)
{
    (void)manager;
    logLine("DonePlugIn");
    return 1;
}

ORVEX_PLUGIN_EXPORT uint8_t EXTP_GetPlugInConfigable(int32_t reserved)
{
    logLine("GetPlugInConfigable %d", reserved);
    return 1;
}

ORVEX_PLUGIN_EXPORT void EXTP_ShowPlugInConfigDialog(int32_t reserved)
{
    logLine("ShowPlugInConfigDialog %d", reserved);
}

ORVEX_PLUGIN_EXPORT int32_t EXTP_GetServiceCount(void)
{
    return SAMPLE_SERVICE_COUNT;
}

static int valid(int32_t service)
{
    return service >= 0 && service < SERVICE_TOTAL;
}

ORVEX_PLUGIN_EXPORT void EXTP_GetServiceName(BSTR* text, int32_t service)
{
    storeText(text, valid(service) ? kServices[service].name : "");
}

ORVEX_PLUGIN_EXPORT void EXTP_GetServiceDescription(BSTR* text, int32_t service)
{
    char description[64];
    snprintf(description, sizeof description, "Dienst %d", (int)service);
    storeText(text, description);
}

ORVEX_PLUGIN_EXPORT int32_t EXTP_GetServiceID(int32_t service)
{
    return valid(service) ? kServices[service].id : 0;
}

ORVEX_PLUGIN_EXPORT uint8_t EXTP_GetServiceKind(int32_t service)
{
    return valid(service) ? kServices[service].kind : 0;
}

ORVEX_PLUGIN_EXPORT int32_t EXTP_GetServiceInputCount(int32_t service)
{
    return valid(service) ? 5 : 0;
}

ORVEX_PLUGIN_EXPORT int32_t EXTP_GetServiceOutputCount(int32_t service)
{
    if (!valid(service))
        return 0;
    logLine("OutputCount %d", (int)service);
    return g_outputCount[service];
}

ORVEX_PLUGIN_EXPORT void EXTP_SetServiceInput(int32_t service, int32_t input, intptr_t value)
{
    if (!valid(service) || input < 0 || input >= kMaxInputs)
        return;
    logLine("Input %d %d", (int)service, (int)input);
    g_inputs[service][input] = value;
    if (input + 1 > g_inputCount[service])
        g_inputCount[service] = input + 1;
}

#ifndef SAMPLE_OMIT_SET_SERVICE_INTERFACE
ORVEX_PLUGIN_EXPORT void EXTP_SetServiceInterface(void)
{}
#endif

#ifndef SAMPLE_OMIT_GET_SERVICE_OUTPUT
ORVEX_PLUGIN_EXPORT intptr_t EXTP_GetServiceOutput(int32_t service, int32_t output)
{
    if (!valid(service) || output < 0 || output >= kMaxOutputs)
        return 0;
    logLine("Output %d %d", (int)service, (int)output);
    return g_outputs[service][output];
}
#endif

ORVEX_PLUGIN_EXPORT void EXTP_InitService(int32_t service)
{
    logLine("Init %d", (int)service);
    if (valid(service)) {
        g_inputCount[service] = 0;
        g_outputCount[service] = 0;
    }
}

/* A text output: copied into the service's own buffer, valid until the next use. */
static void outputText(int32_t service, int32_t output, const OrvexChar16* text)
{
    OrvexChar16* buffer = g_outputTexts[service][output];
    size_t n = 0;
    for (; text && text[n] && n + 1 < kTextMax; ++n)
        buffer[n] = text[n];
    buffer[n] = 0;
    g_outputs[service][output] = (intptr_t)buffer;
    if (output + 1 > g_outputCount[service])
        g_outputCount[service] = output + 1;
}

static void outputNumber(int32_t service, int32_t output, intptr_t value)
{
    g_outputs[service][output] = value;
    if (output + 1 > g_outputCount[service])
        g_outputCount[service] = output + 1;
}

/* $ORVEX_SAMPLE_OUT_<tag>_<service>: 1 when it was set (and applied). */
static int configuredOutputs(int32_t service)
{
    char name[96];
    snprintf(name, sizeof name, "ORVEX_SAMPLE_OUT_%s_%d", SAMPLE_TAG, (int)service);
    const char* value = getenv(name);
    if (!value)
        return 0;
    g_outputCount[service] = 0;
    if (strcmp(value, "-") == 0)
        return 1;
    char copy[kTextMax];
    snprintf(copy, sizeof copy, "%s", value);
    int32_t output = 0;
    for (char* item = strtok(copy, ","); item && output < kMaxOutputs; item = strtok(NULL, ","), ++output) {
        if (strncmp(item, "t:", 2) == 0) {
            OrvexChar16 text[kTextMax];
            fromLatin1(item + 2, text, kTextMax);
            outputText(service, output, text);
        } else {
            outputNumber(service, output, (intptr_t)strtoll(item, NULL, 0));
        }
    }
    return 1;
}

/* A few host calls from a thread of the plug-in's own (the host carries them to its GUI thread). */
static void* askHostFromThread(void* argument)
{
    IOrvexHost* host = (IOrvexHost*)argument;
    logLine("thread SimulateKind %d AutoActivate %d",
            host->lpVtbl->GetSimulateKind(host),
            host->lpVtbl->GetAutoActivate(host));
    if (!hookFromEnvironment("THREAD_SEND"))
        return NULL;
    pthread_mutex_lock(&g_requestMutex);
    for (;;) {
        while (!g_sendRequests && !g_stopThread)
            pthread_cond_wait(&g_requestCondition, &g_requestMutex);
        if (g_stopThread)
            break;
        --g_sendRequests;
        pthread_mutex_unlock(&g_requestMutex);
        host->lpVtbl->KeyEvent(host, 0x42, 0, 0, 0);
        host->lpVtbl->KeyEvent(host, 0x42, 0, 2, 0);
        logLine("thread sent B");
        pthread_mutex_lock(&g_requestMutex);
    }
    pthread_mutex_unlock(&g_requestMutex);
    return NULL;
}

static void loadLayoutText(void)
{
    const char* path = getenv("ORVEX_SAMPLE_LAYOUT_FILE");
    FILE* file = path ? fopen(path, "rb") : NULL;
    free(g_layoutText);
    g_layoutText = NULL;
    if (!file)
        return;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    g_layoutText = calloc((size_t)size + 1, sizeof(OrvexChar16));
    /* Layout files are Windows-1252; the tests' layout holds ASCII only. */
    for (long i = 0; i < size; ++i)
        g_layoutText[i] = (unsigned char)fgetc(file);
    fclose(file);
}

/* Host calls a key captioned "Cmd" asks for (after its click). */
static void runHostCommands(IOrvexHost* host)
{
    host->lpVtbl->SetSimulateKind(host, 7);
    logLine("host SimulateKind %d", host->lpVtbl->GetSimulateKind(host));
    host->lpVtbl->SetSimulateKind(host, 5);
    const uint32_t focus = host->lpVtbl->GetCurrentFocusHandle(host);
    host->lpVtbl->SetCurrentFocusHandle(host, 0x1234);
    logLine("host FocusHandle %u", host->lpVtbl->GetCurrentFocusHandle(host));
    host->lpVtbl->SetCurrentFocusHandle(host, focus);
    logLine("host ModifierState %d", host->lpVtbl->GetModifierState(host));
    /* X, which hook 19 turns into Y. */
    host->lpVtbl->KeyEvent(host, 0x58, 0, 0, 0);
    host->lpVtbl->KeyEvent(host, 0x58, 0, 2, 0);
    OrvexChar16 text[kTextMax];
    fromLatin1("/nonexistent/missing.vxl", text, kTextMax);
    BSTR missing = SysAllocStringLen(text, (uint32_t)length16(text));
    logLine("host LoadLayoutFile missing %d", host->lpVtbl->LoadLayoutFile(host, missing));
    SysFreeString(missing);
    const char* path = getenv("ORVEX_SAMPLE_LAYOUT_FILE");
    fromLatin1(path ? path : "", text, kTextMax);
    BSTR file = SysAllocStringLen(text, (uint32_t)length16(text));
    logLine("host LoadLayoutFile %d", host->lpVtbl->LoadLayoutFile(host, file));
    SysFreeString(file);
    fromLatin1("sample-layout-id", text, kTextMax);
    BSTR id = SysAllocStringLen(text, (uint32_t)length16(text));
    logLine("host SetLayoutByUniqueId %d", host->lpVtbl->SetLayoutByUniqueId(host, id));
    SysFreeString(id);
}

static int hookFromEnvironment(const char* what)
{
    char name[96];
    snprintf(name, sizeof name, "ORVEX_SAMPLE_%s_%s", what, SAMPLE_TAG);
    const char* value = getenv(name);
    return value ? atoi(value) : 0;
}

/* The key's interface among a hook's inputs; NULL for the hooks without a key. */
static ILetterModel* keyInput(int32_t id, const intptr_t* in)
{
    if (id == 20 || id == 22 || id == 23 || id == 25)
        return (ILetterModel*)in[0];
    if (id >= 11 && id <= 21 && id != 19)
        return (ILetterModel*)in[2];
    return NULL;
}

static ILetterModel* g_kept;

/* What $ORVEX_SAMPLE_MARK, _KEEP and _SEND ask for at this hook. */
static void useTheKey(int32_t id, const intptr_t* in, IOrvexHost* host)
{
    ILetterModel* key = keyInput(id, in);
    char caption[kTextMax];
    if (g_kept && key) {
        captionOf(g_kept, caption, sizeof caption);
        logLine("kept hook=%d caption=%s", (int)id, caption);
    }
    if (key && hookFromEnvironment("KEEP") == id)
        g_kept = key;
    if (key && hookFromEnvironment("MARK") == id) {
        captionOf(key, caption, sizeof caption);
        logLine("mark hook=%d line=%d", (int)id, (int)key->lpVtbl->GetLine(key));
        strncat(caption, "!", sizeof caption - strlen(caption) - 1);
        OrvexChar16 text[kTextMax];
        fromLatin1(caption, text, kTextMax);
        BSTR marked = SysAllocStringLen(text, (uint32_t)length16(text));
        key->lpVtbl->SetCaption(key, marked);
        SysFreeString(marked);
    }
    if (host && hookFromEnvironment("SEND") == id)
        host->lpVtbl->KeyEvent(host, 0x41, 0, 0, 0);
    if (hookFromEnvironment("THREAD_SEND") == id) {
        pthread_mutex_lock(&g_requestMutex);
        ++g_sendRequests;
        pthread_cond_signal(&g_requestCondition);
        pthread_mutex_unlock(&g_requestMutex);
    }
}

ORVEX_PLUGIN_EXPORT void EXTP_ExecuteService(int32_t service, IOrvexHost* host)
{
    if (!valid(service)) {
        logLine("Execute %d", (int)service);
        return;
    }
    const int32_t id = kServices[service].id;
    const intptr_t* in = g_inputs[service];
    char caption[kTextMax] = "";
    char text[kTextMax] = "";
    const char* hostText = host ? "host" : "nohost";

    if (kServices[service].kind == PISK_Background || kServices[service].kind == PISK_Persistent) {
        logLine("Execute %d always %s", (int)service, hostText);
        if (host && !g_threadRunning && pthread_create(&g_thread, NULL, askHostFromThread, host) == 0)
            g_threadRunning = 1;
        return;
    }
    if (id == 24) {
        logLine("Execute %d layout %s", (int)service, hostText);
        loadLayoutText();
        OrvexChar16 name[kTextMax], uniqueId[kTextMax];
        fromLatin1("Beispiel-Layout", name, kTextMax);
        fromLatin1("sample-layout-id", uniqueId, kTextMax);
        g_outputCount[service] = 0;
        if (!configuredOutputs(service)) {
            outputNumber(service, 0, (intptr_t)g_layoutText);
            outputText(service, 1, name);
            outputNumber(service, 2, 0);
            outputText(service, 3, uniqueId);
        }
        return;
    }

    useTheKey(id, in, host);
    switch (id) {
    case 19:
        logLine("Execute %d hook=19 vk=%d %s", (int)service, (int)in[0], hostText);
#ifdef SAMPLE_CRASH_VK
        if (in[0] == SAMPLE_CRASH_VK) {
            int* volatile nowhere = NULL;
            *nowhere = 1;
        }
#endif
        if (!configuredOutputs(service))
            outputNumber(service, 0, in[0] == 0x58 ? 0x59 : in[0]);
        return;
    case 20: {
        captionOf((ILetterModel*)in[0], caption, sizeof caption);
        toUtf8((const OrvexChar16*)in[1], text, sizeof text);
        logLine("Execute %d hook=20 caption=%s text=%s %s", (int)service, caption, text, hostText);
        if (!configuredOutputs(service)) {
            const OrvexChar16* current = (const OrvexChar16*)in[1];
            static const OrvexChar16 o[] = {'o', 0};
            static const OrvexChar16 empty[] = {0};
            if (strcmp(text, "a") == 0)
                outputText(service, 0, o);
            else if (strcmp(text, "0") == 0)
                outputText(service, 0, empty);
            else
                outputText(service, 0, current);
        }
        return;
    }
    case 22:
    case 23:
        captionOf((ILetterModel*)in[0], caption, sizeof caption);
        logLine("Execute %d hook=%d caption=%s vk=%d flag=%d %d %d %s",
                (int)service,
                (int)id,
                caption,
                (int)in[1],
                (int)in[2],
                (int)in[3],
                (int)in[4],
                hostText);
        configuredOutputs(service);
        return;
    case 25:
        captionOf((ILetterModel*)in[0], caption, sizeof caption);
        logLine("Execute %d hook=25 caption=%s state=%d %s", (int)service, caption, (int)in[1], hostText);
        if (!configuredOutputs(service)) {
            outputNumber(service, 0, in[1]);
            outputNumber(service, 1, 0);
        }
        return;
    default:
        break;
    }

    /* The key hooks: type, virtual key, the key (and the flag of 15 and 16). */
    captionOf((ILetterModel*)in[2], caption, sizeof caption);
    if (id == 15 || id == 16)
        logLine("Execute %d hook=%d type=%d vk=%d caption=%s flag=%d %s",
                (int)service,
                (int)id,
                (int)in[0],
                (int)in[1],
                caption,
                (int)in[3],
                hostText);
    else
        logLine("Execute %d hook=%d type=%d vk=%d caption=%s %s",
                (int)service,
                (int)id,
                (int)in[0],
                (int)in[1],
                caption,
                hostText);
    if (configuredOutputs(service))
        return;
    if (id == 15 && strcmp(caption, "Veto") == 0)
        outputNumber(service, 0, 0);
    if (id == 11 && strcmp(caption, "Cmd") == 0 && host && strcmp(SAMPLE_TAG, "full") == 0)
        runHostCommands(host);
}

ORVEX_PLUGIN_EXPORT void EXTP_DoneService(int32_t service)
{
    logLine("Done %d", (int)service);
    if (valid(service) && kServices[service].kind == PISK_Background && g_threadRunning) {
        /* The host lets a thread that waits for it go while its services stop. */
        pthread_mutex_lock(&g_requestMutex);
        g_stopThread = 1;
        pthread_cond_signal(&g_requestCondition);
        pthread_mutex_unlock(&g_requestMutex);
        pthread_join(g_thread, NULL);
        g_threadRunning = 0;
        g_stopThread = 0;
        g_sendRequests = 0;
        logLine("thread joined");
    }
}

ORVEX_PLUGIN_EXPORT uint8_t EXTP_GetServiceConfigable(int32_t service, int32_t reserved)
{
    (void)reserved;
    return valid(service) ? kServices[service].configable : 0;
}

ORVEX_PLUGIN_EXPORT void EXTP_ShowServiceConfigDialog(int32_t service, int32_t reserved)
{
    logLine("ShowServiceConfigDialog %d %d", (int)service, (int)reserved);
}

#ifndef SAMPLE_OMIT_LAST_ERROR
ORVEX_PLUGIN_EXPORT int32_t EXTP_GetLastError(void)
{
    return 0;
}
#endif
