/*
 * Reads a text DXF drawing into one closed excavation contour in metres. Parse walks the file two
 * lines at a time, a group code and then its value; it hands each finished LINE, ARC or LWPOLYLINE
 * to Add, which turns it into a piece of segments, and it takes the unit from $INSUNITS. Read then
 * settles the unit, joins open pieces end to end with Chain, prefers a lone loop on the outline
 * layer when several close, and scales the segments to metres. ReadProfile adds file reading and
 * turns the segments into a profile, passing each failure back as a message for the user.
 */
#include "io/dxf_contour.h"

#include "calc/face/profile.h"
#include "io/dxf.h"
#include "io/file_access.h"
#include "io/program_paths.h"
#include "io/text_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace DxfContour {

namespace {

using FaceLayout::Point;
using FaceLayout::Segment;

constexpr double kPi = std::numbers::pi;
// Read turns this into drawing units: in a millimetre drawing it becomes 0.001 / 0.001 = 1 unit,
// in a metre drawing it stays 0.001 unit.
constexpr double kJoin = 0.001;  // m: pieces whose ends are this close meet
constexpr double kLargest = 1e9; // any coordinate beyond this is not a drawing of a tunnel
// Used only when the header gives no unit: a contour 9000 units wide is read as 9 m in
// millimetres, one 9 units wide as 9 m in metres.
constexpr double kMmWidth = 100; // a contour wider than this many units is drawn in millimetres

// A run of segments from one entity, with the layer it lies on.
struct Piece {
    std::vector<Segment> segments;
    std::string layer;
    // Set by Add from an LWPOLYLINE's flag bit 1, or by Chain once a chain's end returns to its
    // start.
    bool closed = false;
};

struct Drawing {
    std::vector<Piece> pieces;
    // Only $INSUNITS values 4, 5 and 6 (millimetres, centimetres, metres in DXF) set it.
    double unit = 0; // metres per drawing unit, 0 when the header does not say
    // Counts every entity of these types that was read, including those that gave no segment; Read
    // lists them when nothing closes.
    int lines = 0, arcs = 0, polylines = 0;
    std::string error;
};

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Drops a trailing CR so CRLF files parse, and leading blanks because group codes are often
// right-aligned.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// A polyline's piece from v to w: straight, or an arc turning 4·atan(bulge) to the left.
Segment Bulged(Point v, Point w, double bulge) {
    // A near-zero bulge is a straight piece; the offset below would divide by it.
    if (std::abs(bulge) < 1e-12) return FaceLayout::Line(v, w);
    // The bulge is tan(sweep / 4). With bulge 1 the sweep is π, the offset is 0 and the centre is
    // the chord's middle, at radius chord / 2; a negative bulge gives a negative, clockwise sweep
    // and puts the centre to the right.
    const double chord = Distance(v, w), sweep = 4 * std::atan(bulge);
    const double radius = chord / (2 * std::abs(std::sin(sweep / 2)));
    const double offset = chord * (1 - bulge * bulge) / (4 * bulge); // from the chord's middle, to the left
    const Point centre{(v.x + w.x) / 2 - (w.y - v.y) / chord * offset,
                       (v.y + w.y) / 2 + (w.x - v.x) / chord * offset};
    Segment s = FaceLayout::Arc(centre, radius, std::atan2(v.y - centre.y, v.x - centre.x), sweep);
    // The arc ends exactly at the vertices, not where its computed angles put them, so the next
    // segment and Chain meet it without rounding gaps.
    s.start = v;
    s.end = w;
    return s;
}

// The group codes and values of one entity, as read.
struct Entity {
    std::string type, layer;
    std::vector<std::pair<int, double>> numbers;
};

void Add(Drawing& d, const Entity& e) {
    // The first value of a code, or 0 when the entity lacks it.
    const auto first = [&e](int code) {
        for (const auto& [c, v] : e.numbers)
            if (c == code) return v;
        return 0.0;
    };
    Piece piece{{}, e.layer, false};
    if (e.type == "LINE") {
        ++d.lines;
        const Point from{first(10), first(20)}, to{first(11), first(21)};
        // Zero-length lines give no segment.
        if (Distance(from, to) > 0) piece.segments.push_back(FaceLayout::Line(from, to));
    } else if (e.type == "ARC") {
        ++d.arcs;
        const double from = first(50) * kPi / 180;
        // Counter-clockwise from the start angle to the end angle.
        double sweep = std::fmod(first(51) * kPi / 180 - from, 2 * kPi);
        // Normalises the sweep into (0, 2π]: from 350° to 10° gives fmod(-340°) = -340°, plus 360°
        // = 20°; equal angles give a full turn.
        if (sweep <= 0) sweep += 2 * kPi;
        if (first(40) > 0)
            piece.segments.push_back(FaceLayout::Arc({first(10), first(20)}, first(40), from, sweep));
    } else if (e.type == "LWPOLYLINE") {
        ++d.polylines;
        std::vector<std::pair<Point, double>> vertices; // each with the bulge to the next
        // Each code 10 opens a vertex, and the 20 and 42 after it set its y and its bulge to the
        // next vertex; codes before the first 10 belong to the polyline, not to a vertex.
        for (const auto& [c, v] : e.numbers) {
            if (c == 10) vertices.push_back({{v, 0}, 0});
            if (vertices.empty()) continue;
            if (c == 20) vertices.back().first.y = v;
            if (c == 42) vertices.back().second = v;
        }
        piece.closed = (static_cast<int>(first(70)) & 1) != 0;
        const std::size_t n = vertices.size();
        // Open polylines give n - 1 segments, closed ones n, the last from the final vertex back
        // to the first; repeated vertices are skipped.
        for (std::size_t i = 0; i + 1 < n + (piece.closed ? 1 : 0); ++i) {
            const auto& [v, bulge] = vertices[i];
            const Point w = vertices[(i + 1) % n].first;
            if (Distance(v, w) > 0) piece.segments.push_back(Bulged(v, w, bulge));
        }
    } else {
        // Other entity types are neither counted nor drawn.
        return;
    }
    if (!piece.segments.empty()) d.pieces.push_back(std::move(piece));
}

// The entities of the drawing and its unit. Codes stand on their own lines, each followed by its value.
Drawing Parse(std::string_view text) {
    Drawing d;
    std::string section, variable;
    std::optional<Entity> entity;
    std::size_t line = 0, at = 0;
    // Yields trimmed lines and keeps `line` current for the error messages.
    const auto next = [&]() -> std::optional<std::string_view> {
        if (at >= text.size()) return std::nullopt;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view piece = text.substr(at, end - at);
        at = end + 1;
        ++line;
        return Trim(piece);
    };
    const auto broken = [&](std::string what) {
        d.error = "不是可读的 DXF 文件：第" + std::to_string(line) + "行" + what;
        return d;
    };
    std::size_t vertices = 0;
    while (const auto codeText = next()) {
        // An empty last line, as a trailing line break leaves, ends the file rather than failing
        // as a group code.
        if (codeText->empty() && at >= text.size()) break;
        int code = 0;
        const auto [end, problem] =
            std::from_chars(codeText->data(), codeText->data() + codeText->size(), code);
        if (problem != std::errc() || end != codeText->data() + codeText->size()) return broken("应为组码");
        const auto value = next();
        if (!value) return broken("之后缺少组值");
        // Code 0 finishes the entity being read and starts the next. Inside ENTITIES every code 0
        // opens one, so markers such as ENDSEC become entities of types Add ignores.
        if (code == 0) {
            if (entity) Add(d, *entity);
            entity.reset();
            if (*value == "SECTION") section.clear();
            if (section == "ENTITIES") entity = Entity{std::string(*value), {}, {}};
            if (*value == "EOF") break;
            continue;
        }
        // Only the code 2 right after SECTION names a section; later code 2s, such as block or
        // table names, do not.
        if (code == 2 && section.empty()) section = *value;
        if (section == "HEADER" && code == 9) variable = *value;
        const bool number = (code >= 10 && code <= 59) || (code >= 70 && code <= 79);
        // Only codes 10–59 and 70–79 (coordinates, radius, angles, bulge, flags) are parsed;
        // outside an entity only $INSUNITS's code 70 is. Of the rest, only an entity's code 8, its
        // layer, is kept.
        if (!number || (!entity && !(section == "HEADER" && variable == "$INSUNITS" && code == 70))) {
            if (entity && code == 8) entity->layer = *value;
            continue;
        }
        double v = 0;
        const auto [numberEnd, numberProblem] =
            std::from_chars(value->data(), value->data() + value->size(), v);
        // One malformed, infinite or oversized number stops the whole read, naming its line.
        if (numberProblem != std::errc() || numberEnd != value->data() + value->size() || !std::isfinite(v) ||
            std::abs(v) > kLargest)
            return broken("应为数值");
        if (!entity) {
            d.unit = v == 4 ? 0.001 : v == 5 ? 0.01 : v == 6 ? 1 : 0;
            continue;
        }
        const bool drawn = entity->type == "LWPOLYLINE" || entity->type == "LINE" || entity->type == "ARC";
        // Counts code 10 over all drawn entities in the file, so the limit caps the total work
        // before chaining, not just one polyline.
        if (code == 10 && drawn && ++vertices > kMaxVertices) {
            d.error = "轮廓顶点超过" + std::to_string(kMaxVertices) + "个，不是断面轮廓图";
            return d;
        }
        entity->numbers.push_back({code, v});
    }
    // The last entity of a file that ends without EOF.
    if (entity) Add(d, *entity);
    return d;
}

// Uniform scaling keeps the angles; the ends are scaled from the stored ones so consecutive
// segments still meet exactly.
Segment Scaled(const Segment& s, double k) {
    const auto scale = [k](Point p) { return Point{p.x * k, p.y * k}; };
    Segment r = s.arc ? FaceLayout::Arc(scale(s.centre), s.radius * k, s.startAngle, s.sweep)
                      : FaceLayout::Line(scale(s.start), scale(s.end));
    r.start = scale(s.start);
    r.end = scale(s.end);
    return r;
}

// The pieces joined end to end: closed contours, each with the layer of its first piece.
std::vector<Piece> Chain(const std::vector<Piece>& pieces, double join) {
    std::vector<Piece> closed;
    // The open pieces' ends in cells of the joining distance: near ends lie in neighbouring cells.
    struct End {
        std::size_t piece;
        bool last;
    };
    const auto endOf = [&pieces](End e) {
        const auto& s = pieces[e.piece].segments;
        return e.last ? s.back().end : s.front().start;
    };
    // Cells are join wide, so two ends within join lie in the same or neighbouring cells; the
    // multiplier folds the x and y cell indices into one key, and keys that collide only add
    // candidates, as near checks the true distance.
    const auto cell = [join](Point p, int dx, int dy) {
        return (static_cast<long long>(std::floor(p.x / join)) + dx) * 1000003LL +
               static_cast<long long>(std::floor(p.y / join)) + dy;
    };
    std::unordered_map<long long, std::vector<End>> cells;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].closed) {
            closed.push_back(pieces[i]);
            continue;
        }
        for (const bool last : {false, true})
            cells[cell(endOf({i, last}), 0, 0)].push_back({i, last});
    }
    std::vector<bool> used(pieces.size(), false);
    // Used pieces are left out, so the chain's own first piece never matches; closing is checked
    // against `start` instead.
    const auto near = [&](Point p) {
        std::vector<End> found;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (const auto c = cells.find(cell(p, dx, dy)); c != cells.end())
                    for (const End e : c->second)
                        if (!used[e.piece] && Distance(endOf(e), p) <= join) found.push_back(e);
        return found;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].closed || used[i]) continue;
        used[i] = true;
        Piece chain{pieces[i].segments, pieces[i].layer, false};
        const Point start = chain.segments.front().start;
        while (true) {
            const Point end = chain.segments.back().end;
            // A single segment never counts as closed here.
            if (chain.segments.size() > 1 && Distance(end, start) <= join) {
                chain.closed = true;
                break;
            }
            const std::vector<End> found = near(end);
            // The chain stops unless exactly one free end lies within join.
            if (found.size() != 1) break; // a loose end, or a branch: no single way on
            used[found[0].piece] = true;
            const auto& more = pieces[found[0].piece].segments;
            // A piece met at its last end is walked backwards with each segment reversed, so the
            // chain keeps one direction.
            if (found[0].last) {
                for (auto s = more.rbegin(); s != more.rend(); ++s)
                    chain.segments.push_back(FaceLayout::Reversed(*s));
            } else {
                chain.segments.insert(chain.segments.end(), more.begin(), more.end());
            }
        }
        if (chain.closed) closed.push_back(std::move(chain));
    }
    return closed;
}

// The x extent of the ends and of each arc's midpoint, which catches part of an arc's bulge beyond
// its ends.
double Width(const std::vector<Segment>& segments) {
    double low = INFINITY, high = -INFINITY;
    for (const Segment& s : segments)
        for (const Point p : {s.start, s.end, s.arc ? s.at(s.length() / 2) : s.start}) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
    return high - low;
}

// Matches the outline layer name as UTF-8 or in code page 936, the encoding DxfDrawing writes
// names in.
bool ContourLayer(std::string_view layer) {
    return layer.find(kOutlineLayer) != std::string_view::npos ||
           layer.find(Utf8ToCp936(kOutlineLayer)) != std::string_view::npos;
}

} // namespace

Contour Read(std::string_view dxf) {
    if (dxf.size() > kMaxBytes) return {{}, "轮廓文件超过16 MB，不是断面轮廓图"};
    // Binary DXF starts with this sentinel.
    if (dxf.starts_with("AutoCAD Binary DXF"))
        return {{}, "不能读取二进制 DXF 文件，请在 CAD 中另存为文本（ASCII）DXF"};
    const Drawing d = Parse(dxf);
    if (!d.error.empty()) return {{}, d.error};
    std::vector<Segment> all;
    for (const Piece& p : d.pieces)
        all.insert(all.end(), p.segments.begin(), p.segments.end());
    // Without a unit in the header, the drawing's own size says whether it is in millimetres: the pieces are
    // joined and scaled by the same unit, so what met within a millimetre still meets.
    const double drawnUnit = d.unit > 0 ? d.unit : Width(all) > kMmWidth ? 0.001 : 1;
    std::vector<Piece> closed = Chain(d.pieces, kJoin / drawnUnit);
    // Several loops are narrowed to the outline layer only when exactly one of them lies on it.
    if (closed.size() > 1) {
        // A drawing of this program's own: its contour layer holds the excavation line.
        std::vector<Piece> named;
        std::copy_if(closed.begin(), closed.end(), std::back_inserter(named),
                     [](const Piece& p) { return ContourLayer(p.layer); });
        if (named.size() == 1) closed = named;
    }
    if (closed.empty()) {
        std::string found;
        for (const auto& [count, what] :
             {std::pair{d.lines, "条直线"}, {d.arcs, "段圆弧"}, {d.polylines, "条多段线"}})
            if (count > 0) found += (found.empty() ? "" : "、") + std::to_string(count) + " " + what;
        return {{},
                found.empty() ? "未找到闭合轮廓：文件中没有直线、圆弧或多段线"
                              : "未找到闭合轮廓：文件中有 " + found + "，未连成闭合线"};
    }
    if (closed.size() > 1)
        return {{}, "找到 " + std::to_string(closed.size()) + " 条闭合轮廓，请只保留开挖轮廓线"};
    // Joined pieces can hold more segments than any single entity did.
    if (closed[0].segments.size() > kMaxVertices)
        return {{}, "轮廓顶点超过" + std::to_string(kMaxVertices) + "个，不是断面轮廓图"};
    Contour contour;
    for (const Segment& s : closed[0].segments)
        contour.segments.push_back(Scaled(s, drawnUnit));
    return contour;
}

// `error` may be null; it then receives no message.
std::optional<FaceLayout::Profile> ReadProfile(const std::filesystem::path& file, std::string* error) {
    const auto refuse = [error](std::string message) {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const FileBytes bytes = ReadWholeFile(file, kMaxBytes);
    if (bytes.error) {
        // Gives the same message as Read's own size check.
        if (bytes.error->code == std::errc::file_too_large)
            return refuse("轮廓文件超过16 MB，不是断面轮廓图");
        return refuse("无法读取轮廓文件：" + Describe(*bytes.error));
    }
    const Contour contour = Read(bytes.bytes);
    if (!contour.error.empty()) return refuse(contour.error);
    auto profile = FaceProfile::FromContour(contour.segments, error);
    if (profile) profile->source = PathText(file);
    return profile;
}

} // namespace DxfContour
