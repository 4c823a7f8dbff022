/*
 * Writes a maintenance task as one XML element and fills a task from such an element. The five
 * criteria and their prewarnings are numbered from 1, and CriterionName gives both directions the
 * same attribute name for a number. Message and instructions may run over several lines, so they
 * are encoded for the attribute on writing and their line breaks are restored on reading.
 */
#include "model/files/xml/ObjectXml.h"
#include "model/objects/clsMaintenance.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <climits>

namespace orbel {

namespace {
// Stands for a line break inside an attribute value.
const QString kBreak = QStringLiteral("<br />");
// The XML names of the criteria 1 to 5.
const QString& CriterionName(int i) {
    // The empty first entry lets the criterion number serve directly as the index. The number is
    // not checked, so callers must stay within 1 to 5.
    static const QString names[] = {QString(),
                                    QStringLiteral("BasketsHandled"),
                                    QStringLiteral("OperationTime"),
                                    QStringLiteral("CalendarInterval"),
                                    QStringLiteral("CalendarDate"),
                                    QStringLiteral("Periodicity")};
    return names[i];
}
// Works on its own copy of the text: "a<br />b" comes back as two lines parted by CR and LF.
QString DecodeLines(QString text) {
    text.replace(kBreak, QStringLiteral("\r\n"));
    return text;
}
} // namespace

// "Maintenance": ID, Text, Message and Instructions when not empty, Prewarn1 to 5, the
// criteria, GeneratesAlarm only when set, Periodicity, HourReset, Description; then the
// control.
_xmlNode* clsMaintenance::MakeDataXML(_xmlNode* parent) {
    _xmlNode* e = AppendObjectElement(parent, *this);
    if (!e) return nullptr;
    XmlSetAttribute(e, QStringLiteral("Text"), Text());
    if (!Message.isEmpty()) XmlSetAttribute(e, QStringLiteral("Message"), EncodeDescription(Message));
    if (!Instruction.isEmpty())
        XmlSetAttribute(e, QStringLiteral("Instructions"), EncodeDescription(Instruction));
    for (int i = 1; i <= kCriteria; ++i)
        XmlSetAttribute(e, QStringLiteral("Prewarn%1").arg(i), static_cast<long long>(Prewarn(i)));
    // The fifth criterion is left for later because attributes appear in the order they are set,
    // and Periodicity has its place after GeneratesAlarm. Reading goes by name and does not depend
    // on this order.
    for (int i = 1; i <= 4; ++i)
        XmlSetAttribute(e, CriterionName(i), NumberText(Criteria(i)));
    if (GeneratesAlarm) XmlSetAttribute(e, QStringLiteral("GeneratesAlarm"), QStringLiteral("1"));
    XmlSetAttribute(e, CriterionName(5), NumberText(Criteria(5)));
    XmlSetAttribute(e, QStringLiteral("HourReset"), NumberText(HourReset));
    WriteDescriptionXML(e, *this);
    MakeControlXML(Control(), e);
    return e;
}

void clsMaintenance::ReadDataXML(_xmlNode* element) {
    if (!element) return;
    SetDescription(ReadDescriptionXML(element));
    if (auto v = XmlAttribute(element, QStringLiteral("Text"))) SetText(*v);
    if (auto key = ReadKeyXML(element)) SetKey(*key);
    if (control_) {
        ReadControlXML(control_.get(), element);
        // Only the position follows the label; the image keeps its own size.
        control_->image.Left = control_->label.Left;
        control_->image.Top = control_->label.Top;
    }
    if (auto v = XmlAttribute(element, QStringLiteral("Message"))) Message = DecodeLines(*v);
    if (auto v = XmlAttribute(element, QStringLiteral("Instructions"))) Instruction = DecodeLines(*v);
    for (int i = 1; i <= kCriteria; ++i) {
        // Limited to 32 bits before the cast, so 3000000000 becomes 2147483647 and does not wrap
        // to a negative number.
        if (auto v = XmlAttribute(element, QStringLiteral("Prewarn%1").arg(i)))
            Prewarn(i) = static_cast<std::int32_t>(std::clamp<long long>(XmlWhole(*v), INT32_MIN, INT32_MAX));
        if (auto v = XmlAttribute(element, CriterionName(i))) Criteria(i) = XmlNumber(*v);
    }
    // Present, whatever its value, it sets the flag.
    if (XmlAttribute(element, QStringLiteral("GeneratesAlarm"))) GeneratesAlarm = true;
    if (auto v = XmlAttribute(element, QStringLiteral("HourReset"))) HourReset = XmlNumber(*v);
}

} // namespace orbel
