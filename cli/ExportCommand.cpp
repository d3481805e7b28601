/*
 * Writes one medium's entries, joined with their remarks, to the console's output stream as a CSV
 * table or an HTML page. The format is checked first, then the medium is opened and its remarks
 * loaded, and only then does a writer start, so a failure in those steps leaves no half document
 * behind. Both writers walk the entries with ForEachEntry, look up the remark by the entry's DirNo
 * and FileNo, and write a row at a time.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"

namespace cli {

namespace {

// A CSV field (RFC 4180): quoted, with its quotes doubled, when it holds a comma, a quote or a
// line break.
std::string CsvField(std::string_view text) {
    // Plain text goes out unquoted. Otherwise a"b, for example, becomes "a""b", and a line break
    // stays inside the quotes as it is.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Text for HTML: & < > " escaped, line breaks (CR LF or LF) as <br>.
std::string Html(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Dropped, so that CR LF gives a single break, from its LF; a CR on its own leaves no
        // trace.
        case '\r':
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

// The remark of a key, empty when it has none.
std::string_view RemarkOf(const TFileCommentList& remarks, std::int32_t dirNo,
                          std::int32_t fileNo) {
    std::int32_t index = 0;
    // The index counts only when the search succeeds. The result is a view and not a copy, so the
    // remark list has to outlive its use.
    return remarks.FindComment(dirNo, fileNo, index) ? remarks.Comment(index)->Text
                                                     : std::string_view();
}

void Write(std::FILE* out, std::string_view text) {
    // The length is passed along, so the text needs no terminating zero.
    std::fwrite(text.data(), 1, text.size(), out);
}

void WriteCsv(std::FILE* out, const TOpenedMedium& opened, const TFileCommentList& remarks) {
    // The column order here has to match the order in which the row below is put together.
    Write(out, "Pfad,Größe,Datum,Zeit,Attribute,Bemerkung\r\n");
    ForEachEntry(opened.Dirs, opened.Medium->Info->Drive, [&](const TEntryView& entry) {
        // Path and remark can hold commas, quotes or breaks, so these two go through CsvField.
        std::string row = CsvField(ShownPath(entry.Path, false)) + "," +
                          std::to_string(entry.Size) + "," + FormatDate(entry.Time) + "," +
                          FormatTime(entry.Time) + "," + FormatAttributes(entry.Attr) + "," +
                          CsvField(ShownText(RemarkOf(remarks, entry.DirNo, entry.FileNo))) +
                          "\r\n";
        Write(out, row);
        return true;
    });
}

void WriteHtml(std::FILE* out, const TOpenedMedium& opened, const TFileCommentList& remarks) {
    const TMediumRecord& medium = *opened.Medium;
    // Escaped once here, then used for both the title and the heading.
    const std::string name = Html(ShownPath(medium.Name, false));
    Write(out,
          "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + name +
              "</title>\n<style>\n"
              "body { font-family: sans-serif; font-size: 10pt; }\n"
              "table { border-collapse: collapse; }\n"
              "th, td { padding: 1px 8px; text-align: left; vertical-align: top; }\n"
              "th { border-bottom: 1px solid; }\n"
              "td.size { text-align: right; }\n"
              "tr.dir td.name { font-weight: bold; }\n"
              "</style>\n</head>\n<body>\n<h1>" +
              name + "</h1>\n<p>Laufwerk " + Html(std::string(1, medium.Info->Drive)) + ":</p>\n");
    // A medium without a remark gets no empty paragraph.
    if (!medium.Info->Comment.empty())
        Write(out, "<p>" + Html(ShownText(medium.Info->Comment)) + "</p>\n");
    Write(out, "<table>\n<tr><th>Name</th><th>Größe</th><th>Datum</th><th>Zeit</th>"
               "<th>Attribute</th><th>Bemerkung</th></tr>\n");
    ForEachEntry(opened.Dirs, opened.Medium->Info->Drive, [&](const TEntryView& entry) {
        // The tree: each entry under its directory, indented by its depth.
        std::string_view shown = entry.Path;
        if (entry.FileNo < 0 && entry.Depth > 0) shown.remove_suffix(1);
        const std::size_t slash = shown.find_last_of('\\');
        // The root keeps its whole path. Without any backslash npos + 1 wraps to 0, and the label
        // is the full text.
        const std::string label =
            entry.Depth == 0 ? std::string(entry.Path) : std::string(shown.substr(slash + 1));
        const bool isDir = entry.FileNo < 0;
        // The indent is 16 pixels a level on top of 8, so the root starts at 8 and depth 2 at 40.
        // Directories get their backslash back and an empty size cell.
        std::string row =
            std::string("<tr") + (isDir ? " class=\"dir\"" : "") +
            "><td class=\"name\" style=\"padding-left: " + std::to_string(entry.Depth * 16 + 8) +
            "px\">" + Html(ShownPath(label, false)) + (isDir && entry.Depth > 0 ? "\\" : "") +
            "</td><td class=\"size\">" + (isDir ? "" : std::to_string(entry.Size)) + "</td><td>" +
            FormatDate(entry.Time) + "</td><td>" + FormatTime(entry.Time) + "</td><td>" +
            FormatAttributes(entry.Attr) + "</td><td>" +
            Html(ShownText(RemarkOf(remarks, entry.DirNo, entry.FileNo))) + "</td></tr>\n";
        Write(out, row);
        return true;
    });
    Write(out, "</table>\n</body>\n</html>\n");
}

} // namespace

// The tree of a medium with its remarks for other programs (CSV) or a person (HTML).
int RunExport(TConsole& console, const CommandLine& line) {
    // A missing option turns into empty text and so ends in the same usage error as an unknown
    // format.
    const std::string format = line.Value("--format").value_or("");
    if (format != "csv" && format != "html")
        return console.UsageError("Die Option \"--format\" erwartet csv oder html.");
    TOpenedMedium opened;
    if (const int status = OpenNamedMedium(console, line, opened)) return status;
    TFileCommentList remarks;
    const std::string remarksPath = RemarksPathOf(opened.Medium->Info->FileName);
    if (const ResultCode code = remarks.LoadMediumRemarks(remarksPath); code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::ReadContents, code, remarksPath);
    if (format == "csv")
        WriteCsv(console.Out(), opened, remarks);
    else
        WriteHtml(console.Out(), opened, remarks);
    return kExitOk;
}

} // namespace cli
