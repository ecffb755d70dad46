/*
 * Sends a key or a whole text to a remembered window, as posted key messages, as character
 * messages, or as one set-text call, depending on the kind. Each character is looked up through
 * ScanChar. The key kinds need a real key and wrap it in the modifier presses of its shift state
 * through ModifierKeys. The character kind posts the character directly, first waiting on the
 * DeliveryQueue for a spare key when the keymap has none. Unsent collects what failed during one
 * call and writes one log warning when the coroutine frame ends; long texts return to the event
 * loop every kCharactersPerStep characters.
 */
#include "keyboard/delivery/MessageDelivery.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/delivery/DeliveryQueue.h"
#include "keyboard/delivery/DeliverySettings.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/delivery/ModifierKeys.h"
#include "keyboard/delivery/SpareKeyWait.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/ControlText.h"
#include "platform/KeyMessageSender.h"
#include "platform/ShiftState.h"

namespace {

// Characters sent between two returns to the event loop: a few milliseconds of work.
constexpr int kCharactersPerStep = 16;

} // namespace

// What one delivery could not send, said once when it ends: characters must not vanish without a word.
class MessageDelivery::Unsent
{
public:
    Unsent(std::uint8_t kind, int total)
        : m_kind(kind)
        , m_total(total)
    {}
    ~Unsent()
    {
        // Destruction is the point of the report, so a delivery with nothing unsent logs nothing.
        if (m_characters.empty())
            return;
        constexpr std::size_t kShown = 12;
        QStringList shown;
        // At most 12 characters are shown, followed by an ellipsis, while the count still gives
        // the full number.
        for (std::size_t i = 0; i < m_characters.size() && i < kShown; ++i)
            shown << QString::fromUcs4(&m_characters[i], 1);
        if (m_characters.size() > kShown)
            shown << QStringLiteral("…");
        qCWarning(lcKeyboard).noquote() << QStringLiteral("SimulateKind %1: %2 von %3 Zeichen nicht gesendet (%4): %5.")
                                               .arg(m_kind)
                                               .arg(m_characters.size())
                                               .arg(m_total)
                                               .arg(shown.join(QLatin1Char(' ')), m_reasons.join(QStringLiteral("; ")));
    }
    Unsent(const Unsent&) = delete;
    Unsent& operator=(const Unsent&) = delete;

    void add(char32_t character, const QString& reason)
    {
        m_characters.push_back(character);
        // Each reason appears only once, however many characters it hit.
        if (!m_reasons.contains(reason))
            m_reasons << reason;
    }
    void add(char32_t character, const PlatformResult& result)
    {
        // A successful send adds nothing, so this overload can be called after every post.
        if (!result.ok())
            add(character, QStringLiteral("das Senden schlug fehl (%1)").arg(result.message));
    }

    static QString noKey()
    {
        return QStringLiteral("die Tastaturbelegung hat keine Taste dafür (SimulateKind 3 und 5 tippen auch solche "
                              "Zeichen)");
    }
    static QString noSpareKey()
    {
        return QStringLiteral("keine Ersatztaste frei, die sich ändern darf (das Protokoll sagt, warum)");
    }
    static QString noTarget()
    {
        return QStringLiteral("kein Fenster gemerkt, an das sie gehen (mit AutoActivate=false merkt die Tastatur "
                              "sich keines; SimulateKind 5 tippt in das Fenster mit dem Fokus)");
    }

private:
    std::uint8_t m_kind;
    int m_total;
    std::u32string m_characters;
    QStringList m_reasons;
};

MessageDelivery::MessageDelivery(KeyMessageSender& messages,
                                 ControlText& controlText,
                                 ModifierKeys& modifiers,
                                 const KeyMap& keyMap,
                                 DeliveryQueue& queue)
    : m_messages(messages)
    , m_controlText(controlText)
    , m_modifiers(modifiers)
    , m_keyMap(keyMap)
    , m_queue(queue)
{}

DeliveryTask
MessageDelivery::postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState, Unsent& unsent)
{
    // A message has no queue to wait in: it goes out once the spare key is ready.
    if (shiftState == ShiftState::NoKey) {
        KeyMessageSender& messages = m_messages;
        SpareKeyWait wait;
        co_await waitForSpareKey(
            m_queue,
            [&messages, target, character] {
                return messages.prepareCharacter(target, character);
            },
            wait);
        // Either failure, a timeout or a character the platform refuses, drops the character under
        // one reason.
        if (!wait.typeable || !wait.ready) {
            unsent.add(character, Unsent::noSpareKey());
            co_return;
        }
    }
    // Reached either at once for a character with a real key, or for a spare key once it is ready;
    // a failed post is recorded.
    unsent.add(character, m_messages.postCharacter(target, character, shiftState));
}

void MessageDelivery::postKey(WindowHandle target,
                              std::uint8_t kind,
                              std::uint8_t vk,
                              std::uint8_t shiftState,
                              char32_t character,
                              Unsent& unsent)
{
    // Modifiers go down before the key events and up after them even when a post fails, so no
    // modifier stays pressed.
    m_modifiers.press(shiftState);
    PlatformResult posted = PlatformResult::success();
    if (kind != VKBSK_KEYUP)
        posted = m_messages.postKeyDown(target, vk, shiftState);
    // The key-up kind posts only the up and the key-down kind only the down, while other kinds
    // post both; the up is skipped when the down failed.
    if (kind != VKBSK_KEYDOWN && posted.ok())
        posted = m_messages.postKeyUp(target, vk, shiftState);
    m_modifiers.release();
    unsent.add(character, posted);
}

DeliveryTask MessageDelivery::deliverText(
    QString text, int selectionStart, int selectionEnd, std::uint8_t kind, int postMessageDelay, WindowHandle target)
{
    if (kind == VKBSK_SETTEXT) {
        m_controlText.setText(target, text);
        co_return;
    }
    // The target is emptied before the characters go out, so it ends with the mirror's text and
    // not the old text followed by it.
    m_controlText.setText(target, QString());
    const QList<uint> characters = text.toUcs4();
    Unsent unsent(kind, static_cast<int>(characters.size()));
    int sinceStep = 0;
    for (uint character : characters) {
        // A long text goes out in steps through the event loop, so that the keyboard answers clicks and
        // its clients meanwhile, and a close ends the delivery, as system input does with its waits.
        if (++sinceStep > kCharactersPerStep) {
            // Reset to 1 because the current character is the first of the new step: characters 1
            // to 16 go out, and the 17th pauses, then goes.
            sinceStep = 1;
            co_await m_queue.pause(0);
        }
        if (target == 0) {
            // The loop still runs for each character, so the log gives the full number.
            unsent.add(character, Unsent::noTarget());
            continue;
        }
        std::uint8_t vk = 0, state = 0;
        ScanChar(m_keyMap, character, vk, state);
        // The character kind posts even without a key, through a spare key, while the key kinds
        // skip characters the keymap lacks.
        if (kind == VKBSK_CHAR)
            co_await postCharacter(target, character, state, unsent);
        else if (state != ShiftState::NoKey)
            postKey(target, kind, vk, state, character, unsent);
        else
            unsent.add(character, Unsent::noKey());
    }
    if (kind == VKBSK_KEYDOWN) {
        co_await m_queue.pause(postMessageDelay);
        // The selection is set postMessageDelay ms after the last character was handed out.
        m_controlText.setSelection(target, selectionStart, selectionEnd);
    }
}

DeliveryTask MessageDelivery::deliverKey(
    const TLetterModel& key, ModifierModes modes, std::uint8_t kind, WindowHandle target, QString text)
{
    if (kind == VKBSK_SETTEXT) {
        m_controlText.setText(target, text);
        co_return;
    }
    std::uint8_t vk = 0, state = 0;
    if (!GetLetterVirtualKey(m_keyMap, key, modes, vk, state))
        co_return;
    // Types other than simple keys use their virtual key as the character, so in the character
    // kind Tab's 9 and Enter's 13 go out as those character codes.
    char32_t character = vk;
    if (key.LetterType == ltSimpleKey)
        character = windows1252ToUnicode(static_cast<unsigned char>(ValueForModifiers(key, modes)[0]));
    Unsent unsent(kind, 1);
    if (target == 0)
        unsent.add(character, Unsent::noTarget());
    else if (kind == VKBSK_CHAR)
        co_await postCharacter(target, character, state, unsent);
    else if (state != ShiftState::NoKey)
        postKey(target, kind, vk, state, character, unsent);
    else
        unsent.add(character, Unsent::noKey());
}
