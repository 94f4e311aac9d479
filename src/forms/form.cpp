/*
 * Implements Form's name-keyed fields and lists, which live in hashed maps while separate order
 * vectors keep the order they were added in. Writes and selections run the control's reaction.
 * Snapshots and direct restores set the members and bypass those reactions. Every lookup goes
 * through Find, so any name the form never added throws instead of returning a default.
 */
#include "forms/form.h"

#include <stdexcept>

namespace {
// Declared noreturn, so Find can return a reference on every path that reaches its return.
[[noreturn]] void Unknown(std::string_view what, std::string_view name) {
    throw std::invalid_argument(std::string(what) + " " + std::string(name) + " does not exist");
}

// The element of a field or list map, const or not; a name the form does not have is a programming error.
template <typename Map> auto& Find(Map& map, std::string_view what, std::string_view name) {
    // The maps' transparent hash and equal_to let a string_view be looked up without building a
    // std::string.
    const auto found = map.find(name);
    if (found == map.end()) Unknown(what, name);
    return found->second;
}
} // namespace

Form::Field& Form::field(std::string_view name) {
    return Find(m_fields, "field", name);
}
const Form::Field& Form::field(std::string_view name) const {
    return Find(m_fields, "field", name);
}
Form::List& Form::list(std::string_view name) {
    return Find(m_lists, "list", name);
}
const Form::List& Form::list(std::string_view name) const {
    return Find(m_lists, "list", name);
}

std::string Form::text(std::string_view name) const {
    return field(name).text;
}

void Form::write(std::string_view name, std::string text) {
    Field& f = field(name);
    f.text = std::move(text);
    // The reaction runs after every write, even when the new text equals the old.
    if (f.reaction) f.reaction();
}

void Form::leave(std::string_view name) {
    const Field& f = field(name);
    // Result fields are never tidied on leaving; only inputs are.
    if (f.kind != FieldKind::Input) return;
    std::string tidy = Tidy(f.text);
    // Comparing first keeps the reaction from running when tidying leaves the text as it was.
    if (tidy != f.text) write(name, std::move(tidy));
}

bool Form::isInput(std::string_view name) const {
    return field(name).kind == FieldKind::Input;
}
Colour Form::textColour(std::string_view name) const {
    return field(name).colour;
}
std::optional<Colour> Form::background(std::string_view name) const {
    return field(name).background;
}

std::optional<std::string> Form::advice(std::string_view name) const {
    // Only the first hint naming this field is consulted; its advice is judged on the field's
    // current text.
    for (const RangeHint& hint : m_rangeHints)
        if (hint.field == name) return RangeAdvice(hint, text(name));
    return std::nullopt;
}

void Form::explainNonFinite(std::span<const ResultNeeds> needs, std::span<const InputName> names) {
    if (const std::string message = MissingInputs(*this, needs, names); !message.empty())
        showMessage(message);
}

void Form::calculateNamingEmpty(std::span<const ResultNeeds> needs, std::span<const InputName> names,
                                const std::function<void()>& calculate) {
    // Empty inputs are collected before calculate runs, so the message names them as they stood;
    // only when none were empty are non-finite results explained instead.
    const std::string empty = EmptyInputs(*this, needs, names);
    calculate();
    if (empty.empty())
        explainNonFinite(needs, names);
    else
        showMessage(empty);
}

const std::vector<std::string>& Form::items(std::string_view name) const {
    return list(name).items;
}
int Form::selection(std::string_view name) const {
    return list(name).selection;
}

std::string Form::selectedText(std::string_view name) const {
    const List& l = list(name);
    // Any selection outside the items, -1 included, gives the empty text.
    return l.selection >= 0 && l.selection < static_cast<int>(l.items.size()) ? l.items[l.selection]
                                                                              : std::string();
}

void Form::select(std::string_view name, int index) {
    List& l = list(name);
    // An index outside the items, e.g. 5 in a list of 3, clears the choice to -1, and the reaction
    // still runs.
    l.selection = index >= 0 && index < static_cast<int>(l.items.size()) ? index : -1;
    if (l.reaction) l.reaction();
}

int Form::storedSelection(std::string_view name, int index) const {
    const int last = static_cast<int>(list(name).items.size()) - 1;
    // With 3 items last is 2: index 7 gives 2, -3 gives -1, 1 stays 1; an empty list has last -1,
    // so any index gives -1.
    return index > last ? last : index < 0 ? -1 : index;
}

void Form::restoreSelection(std::string_view name, int index) {
    list(name).selection = storedSelection(name, index);
}

Form::Snapshot Form::snapshot() {
    Snapshot kept;
    kept.fields.reserve(m_fieldOrder.size());
    // Values are stored by position in m_fieldOrder and m_listOrder; restore reads them back by
    // the same positions.
    for (const std::string& name : m_fieldOrder) {
        const Field& f = field(name);
        kept.fields.push_back({f.text, f.colour, f.background});
    }
    for (const std::string& name : m_listOrder)
        kept.selections.push_back(list(name).selection);
    kept.own = ownState();
    return kept;
}

void Form::restore(const Snapshot& kept) {
    // Members are assigned directly rather than through write, so no reaction runs.
    for (std::size_t i = 0; i < m_fieldOrder.size(); ++i) {
        Field& f = field(m_fieldOrder[i]);
        f.text = kept.fields[i].text;
        f.colour = kept.fields[i].colour;
        f.background = kept.fields[i].background;
    }
    for (std::size_t i = 0; i < m_listOrder.size(); ++i)
        list(m_listOrder[i]).selection = kept.selections[i];
    restoreOwnState(kept.own);
}

void Form::addField(std::string_view name, FieldKind kind, std::string_view initial, Colour colour,
                    std::optional<Colour> background) {
    m_fields.emplace(std::string(name), Field{std::string(initial), kind, colour, background, {}});
    m_fieldOrder.emplace_back(name);
}

void Form::addList(std::string_view name, std::vector<std::string> items) {
    m_lists.emplace(std::string(name), List{std::move(items), -1, {}});
    m_listOrder.emplace_back(name);
}

void Form::setItems(std::string_view name, std::vector<std::string> items) {
    List& l = list(name);
    l.items = std::move(items);
    // The selection is kept by index, not by item text; one beyond the new end becomes -1.
    if (l.selection >= static_cast<int>(l.items.size())) l.selection = -1;
}

void Form::onChange(std::string_view name, std::function<void()> reaction) {
    field(name).reaction = std::move(reaction);
}
void Form::onSelect(std::string_view name, std::function<void()> reaction) {
    list(name).reaction = std::move(reaction);
}
void Form::alsoOnChange(std::string_view name, std::function<void()> reaction) {
    std::function<void()>& slot = hasList(name) ? list(name).reaction : field(name).reaction;
    // The reaction already set runs first, when there is one; then the new one.
    slot = [first = std::move(slot), then = std::move(reaction)] {
        if (first) first();
        then();
    };
}
void Form::setTextColour(std::string_view name, Colour colour) {
    field(name).colour = colour;
}
void Form::greyStaleVerdict(std::string_view box) {
    // An empty box, or one already showing kStaleVerdict, is left alone, so its reaction does not
    // run again.
    if (text(box).empty() || text(box) == kStaleVerdict) return;
    setTextColour(box, kGrey);
    setBackground(box, kLightGrey);
    write(box, std::string(kStaleVerdict));
}

void Form::setBackground(std::string_view name, std::optional<Colour> background) {
    field(name).background = background;
}

int Form::showMessage(std::string_view text, Buttons buttons, std::string_view caption) {
    // The window behind is brought up to date first, since the modal box blocks it while shown.
    updateView();
    return m_context.messages.show(text, buttons, caption);
}
