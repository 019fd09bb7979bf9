// A failed member's error as it travels: the description as the message
// every D-Bus client shows, the rest of the error information in a valid
// error name that gives it back whole.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "clavo/automation/dbus/SoftkeysWire.h"

namespace clavo::automation::dbus {
namespace {

using com::HRESULT;

// The bus's rule for error names: at least two elements of letters, digits
// and underscores, none starting with a digit, 255 characters at most.
bool validErrorName(const QString& name) {
  static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
  return name.size() <= 255 && rule.match(name).hasMatch();
}

QDBusMessage aCall() {
  return QDBusMessage::createMethodCall(QStringLiteral(":1.7"), QStringLiteral("/qnSoftkeys"),
                                        QStringLiteral("Clavo.IqnSoftkeys"), QStringLiteral("LoadKeyboard"));
}

struct ErrorCase {
  ErrorFields fields;
  const char* name;
};

TEST(SoftkeysErrors, TheErrorNameCarriesWhatTheMessageDoesNot) {
  const com::Guid other = com::guid("0123ABCD-4567-89EF-0123-456789ABCDEF");
  const ErrorCase cases[] = {
      {{com::E_UNEXPECTED, u"Clavo.qnSoftkeys", IID_IqnSoftkeys, 0}, "Clavo.Error.HResult_8000FFFF"},
      {{com::CLASS_E_CLASSNOTAVAILABLE, u"Clavo.qnSoftkeys", IID_IqnSoftkeys, 12},
       "Clavo.Error.HResult_80040111.HelpContext_12"},
      {{com::E_FAIL, u"", com::GUID_NULL, 0},
       "Clavo.Error.HResult_80004005.Interface_00000000000000000000000000000000.Source_"},
      {{com::E_FAIL, u"\u00dcn\u00ef code/x_y", other, 4294967295u},
       "Clavo.Error.HResult_80004005.HelpContext_4294967295.Interface_0123ABCD456789EF0123456789ABCDEF."
       "Source__c3_9cn_c3_af_20code_2fx_5fy"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = errorName(c.fields);
    EXPECT_EQ(name, QString::fromLatin1(c.name));
    EXPECT_TRUE(validErrorName(name));
    const std::optional<ErrorFields> back = parseErrorName(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hr, c.fields.hr);
    EXPECT_EQ(back->source, c.fields.source);
    EXPECT_EQ(back->guid, c.fields.guid);
    EXPECT_EQ(back->helpContext, c.fields.helpContext);

    // Through a reply: the description alone is the message, and the client
    // gets every field back as error information.
    com::SetErrorInfo(0, com::createErrorInfo(c.fields.source, u"The file cannot be read", c.fields.guid, {},
                                              c.fields.helpContext)
                             .get());
    const QDBusMessage reply = errorReply(aCall(), c.fields.hr);
    EXPECT_EQ(reply.errorName(), name);
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("The file cannot be read"));
    EXPECT_TRUE(reply.arguments().isEmpty());
    EXPECT_EQ(resultOfError(reply), c.fields.hr);
    com::IErrorInfo* raw = nullptr;
    ASSERT_EQ(com::GetErrorInfo(0, &raw), com::S_OK);
    const auto info = com::ComPtr<com::IErrorInfo>::adopt(raw);
    std::u16string source, description;
    com::Guid guid;
    std::uint32_t help = 0;
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetGUID(&guid);
    info->GetHelpContext(&help);
    EXPECT_EQ(source, c.fields.source);
    EXPECT_EQ(description, u"The file cannot be read");
    EXPECT_EQ(guid, c.fields.guid);
    EXPECT_EQ(help, c.fields.helpContext);
  }
}

TEST(SoftkeysErrors, ASourceTooLongForTheNameIsCutAtAWholeCharacter) {
  const ErrorFields longSource{com::E_FAIL, std::u16string(300, u'\u00e4'), IID_IqnSoftkeys, 0};
  const QString name = errorName(longSource);
  EXPECT_TRUE(validErrorName(name)) << name.toStdString();
  EXPECT_GT(name.size(), 240);
  const std::optional<ErrorFields> back = parseErrorName(name);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->source.empty());
  EXPECT_EQ(back->source, std::u16string(back->source.size(), u'\u00e4'));
}

TEST(SoftkeysErrors, OtherNamesAreNoMemberErrors) {
  for (const char* name : {"Clavo.Error.Failed", "Clavo.Error.HResult_8000FFF", "Clavo.Error.HResult_8000FFFG",
                           "Clavo.Error.HResult_8000FFFF.Source__zz", "Clavo.Error.HResult_8000FFFF.Source__4",
                           "Clavo.Error.HResult_8000FFFF.Interface_0123", "org.freedesktop.DBus.Error.NoReply"})
    EXPECT_FALSE(parseErrorName(QString::fromLatin1(name))) << name;
  // A member error that cannot be read still fails the call.
  const QDBusMessage garbled = aCall().createErrorReply(QStringLiteral("Clavo.Error.Failed"), QStringLiteral("?"));
  EXPECT_EQ(resultOfError(garbled), com::E_UNEXPECTED);
}

}  // namespace
}  // namespace clavo::automation::dbus
