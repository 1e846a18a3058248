// The contract with the host: what it is asked, in which form, and what it may refuse;
// compile once per text, fresh variables per run, the clock the host injects.
#include <gtest/gtest.h>

#include "Platform/Base/Clock.h"
#include "ScriptTestHost.h"

using namespace tarvelo;

TEST(ScriptHost, NamesReachTheHostAsWritten) {
    TTestHost host;
    host.values[QStringLiteral("BASICO")] = D(1000);
    host.Run(QStringLiteral("begin IMPORTE := Basico * 2; importe := importe + 1; end;"));
    EXPECT_EQ(host.reads, (QStringList{QStringLiteral("Basico"), QStringLiteral("importe")}));
    EXPECT_EQ(host.writes, (QStringList{QStringLiteral("IMPORTE"), QStringLiteral("importe")}));
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], D(2001));
}

TEST(ScriptHost, EveryReadAsksTheHostAgain) {
    TTestHost host;
    int calls = 0;
    double basico = 10;
    host.interp.SetGetValue([&](const QString&, TScriptValue& v) {
        ++calls;
        v = D(basico);
        basico += 1;  // the host's state may change between reads
        return true;
    });
    host.Run(QStringLiteral("begin RESULTADO := BASICO * 100 + BASICO; end;"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(host.assigned[QStringLiteral("RESULTADO")], D(1011));
}

TEST(ScriptHost, ScriptNamesAndBuiltInsShadowHostNames) {
    TTestHost host;
    for (const char* name : {"BASICO", "ROUND", "DATE", "TRUE", "RESULT", "F"})
        host.values[QString::fromLatin1(name)] = I(777);
    struct TCase {
        const char* source;
        TScriptValue expected;
    } cases[] = {
        {"var Basico: Double; begin BASICO := 5; RESULTADO := basico; end;", D(5)},
        {"const BASICO = 3; begin RESULTADO := BASICO; end;", I(3)},
        {"begin RESULTADO := Round(2.5); end;", I(2)},
        {"begin RESULTADO := Date; end;", DT(EncodeDate(2024, 3, 31))},
        {"begin RESULTADO := True; end;", B(true)},
        {"function F: Integer; begin Result := 4; end; begin RESULTADO := F; end;", I(4)},
        {"function G(BASICO: Integer): Integer; begin Result := BASICO; end; begin RESULTADO := G(8); end;", I(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        host.reads.clear();
        EXPECT_EQ(host.Result(QString::fromUtf8(c.source)), c.expected);
        EXPECT_TRUE(host.reads.isEmpty()) << host.reads.join(',').toStdString();
    }
    // Where the script has no name of its own the host answers, even for names a
    // routine would know: Result outside a function is the host's.
    host.reads.clear();
    EXPECT_EQ(host.Value(QStringLiteral("Result")), I(777));
    EXPECT_EQ(host.reads, QStringList{QStringLiteral("Result")});
}

TEST(ScriptHost, OnlyWhatTheHostAcceptsCanBeAssigned) {
    TTestHost host;
    host.values[QStringLiteral("BRUTO")] = D(0);
    host.Run(QStringLiteral("begin cantidad := 2; IMPORTE := 5 / 2; end;"));
    EXPECT_EQ(host.assigned[QStringLiteral("CANTIDAD")], I(2));  // the value as the script computed it
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], D(2.5));

    const TScriptError e = host.ErrorOf(QStringLiteral("begin IMPORTE := 1; BRUTO := 1; end;"));
    EXPECT_EQ(e.Code(), TScriptErrorCode::AssignmentRefused);
    EXPECT_EQ(e.Position(), 20);
    EXPECT_EQ(host.writes.last(), QStringLiteral("BRUTO"));

    // A Currency amount reaches the host as the double nearest to it.
    host.Run(QStringLiteral("var c: Currency; begin c := 100000 / 3; IMPORTE := c; CANTIDAD := c * 3; end;"));
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], D(33333.3333));
    EXPECT_EQ(host.assigned[QStringLiteral("CANTIDAD")], D(99999.9999));

    // Without callbacks nothing is known and nothing can be assigned.
    TScriptInterpreter bare;
    bare.SetSource(QStringLiteral("begin X := 1; end;"));
    EXPECT_THROW(bare.Run(), TScriptError);
    EXPECT_EQ(bare.LastError().Code(), TScriptErrorCode::AssignmentRefused);
    bare.SetSource(QStringLiteral("var v: Integer; begin v := X; end;"));
    EXPECT_THROW(bare.Run(), TScriptError);
    EXPECT_EQ(bare.LastError().Code(), TScriptErrorCode::UnknownIdentifier);
}

TEST(ScriptHost, HostValuesOfEveryKind) {
    TTestHost host;
    host.values = {{QStringLiteral("HIJOS"), I(2)},
                   {QStringLiteral("BASICO"), D(1500.5)},
                   {QStringLiteral("FECHA_INGRESO"), DT(EncodeDate(2020, 3, 1))},
                   {QStringLiteral("NOMBRE"), S("Ana")},
                   {QStringLiteral("ACTIVO"), B(true)}};
    EXPECT_EQ(host.Value(QStringLiteral("HIJOS * 2")), I(4));
    EXPECT_EQ(host.Value(QStringLiteral("BASICO * HIJOS")), D(3001));
    EXPECT_EQ(host.Value(QStringLiteral("YearOf(FECHA_INGRESO)")), I(2020));
    EXPECT_EQ(host.Value(QStringLiteral("DaysBetween(Date, FECHA_INGRESO) div 365")), I(4));
    EXPECT_EQ(host.Value(QStringLiteral("FECHA_INGRESO + 30")), DT(EncodeDate(2020, 3, 31)));
    EXPECT_EQ(host.Value(QStringLiteral("NOMBRE + '!'")), S("Ana!"));
    EXPECT_EQ(host.Value(QStringLiteral("ACTIVO and (HIJOS > 1)")), B(true));
    // The payroll hands counts and hours as 32-bit integers: they are integers of the
    // same value, and the script computes on them in 64 bits.
    host.values[QStringLiteral("HORAS")] = TScriptValue::FromInteger(std::int32_t{2147483647});
    EXPECT_EQ(host.Value(QStringLiteral("HORAS * 2")), I(4294967294));
    EXPECT_EQ(host.Value(QStringLiteral("HORAS + 1 > HORAS")), B(true));
    // A number that is not finite never enters a computation.
    host.values[QStringLiteral("MALO")] = D(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin RESULTADO := MALO; end;")).Code(), TScriptErrorCode::InvalidFloat);
}

TEST(ScriptHost, EveryRunStartsWithFreshVariables) {
    TTestHost host;
    const QString source =
        QStringLiteral("var n: Integer; s: String; begin n := n + 1; s := s + 'x'; RESULTADO := IntToStr(n) + s; end;");
    EXPECT_EQ(host.Result(source), S("1x"));
    EXPECT_EQ(host.Result(source), S("1x"));
    // Also after a run that ended in an error half-way through a call.
    EXPECT_EQ(
        host
            .ErrorOf(QStringLiteral(
                "function F(x: Integer): Integer; var t: Integer; begin t := 9; Result := x div 0 + t; end; begin RESULTADO := F(1); end;"))
            .Code(),
        TScriptErrorCode::DivisionByZero);
    EXPECT_EQ(
        host.Result(QStringLiteral(
            "function F(x: Integer): Integer; var t: Integer; begin Result := x + t; end; begin RESULTADO := F(1); end;")),
        I(1));
}

TEST(ScriptHost, EachTextIsCompiledOnce) {
    TTestHost host;
    const QString a = QStringLiteral("begin IMPORTE := 1; end;");
    const QString b = QStringLiteral("begin IMPORTE := 2; end;");
    host.interp.SetSource(a);
    const auto first = host.interp.Program();
    host.interp.SetSource(b);
    EXPECT_NE(host.interp.Program(), first);
    host.interp.SetSource(QString(a));  // equal text, another string
    EXPECT_EQ(host.interp.Program(), first);
    EXPECT_EQ(host.interp.Source(), a);

    // A compiled program is immutable and may run again and again.
    host.Run(a);
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(1));

    // A failing text is not kept: once corrected, it runs.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin IMPORTE := ; end;")).Code(), TScriptErrorCode::Expected);
    host.Run(QStringLiteral("begin IMPORTE := 3; end;"));
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(3));
}

// Compiled programs are found again by their text: texts alternating, a text made from
// the start of another's, each runs as written.
TEST(ScriptHost, ATextRunsAsItIsNowWhereverItsStorageLies) {
    TTestHost host;
    const QString a = QStringLiteral("begin IMPORTE := 10; end;") + QString();  // counted storage
    const QString b = QString(QStringLiteral("begin IMPORTE := 20; end;"));
    for (int turn = 0; turn < 3; ++turn) {
        host.Run(a);
        EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(10));
        host.Run(b);
        EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(20));
    }

    // the start of a longer text's storage
    QString longer = QStringLiteral("begin IMPORTE := 5; end;begin IMPORTE := 6; end;");
    longer.detach();
    const QString first = QStringView(longer).first(24).toString();
    host.Run(longer.first(24));
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(5));
    host.Run(first);
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(5));
}

// Dozens of scripts run in turn, past the cache's limit and with texts made again after
// it: each run is its own text's.
TEST(ScriptHost, ManyTextsRunInTurnEachAsItIs) {
    TTestHost host;
    auto text = [](int k) {
        return QStringLiteral("begin IMPORTE := %1; end;").arg(k, 4, 10, QChar('0'));
    };  // one length
    std::vector<QString> texts;
    for (int k = 0; k < 150; ++k) texts.push_back(text(k));
    for (int turn = 0; turn < 3; ++turn)
        for (int k = 0; k < 150; ++k) {
            host.Run(texts[static_cast<std::size_t>(k)]);
            ASSERT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(k)) << turn;
        }
    for (int k = 150; k < 1200; ++k) {  // past the limit: the cache starts over
        host.Run(text(k));
        ASSERT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(k));
    }
    texts.clear();  // their storage may now serve other texts
    for (int turn = 0; turn < 2; ++turn)
        for (int k = 0; k < 150; ++k) {
            if (turn == 0) texts.push_back(text(1000 + k));
            host.Run(texts[static_cast<std::size_t>(k)]);
            ASSERT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(1000 + k)) << turn;
        }
}

TEST(ScriptHost, CompileChecksWithoutRunning) {
    TTestHost host;
    host.interp.SetSource(QStringLiteral("begin IMPORTE := PREMIO; end;"));
    EXPECT_NO_THROW(host.interp.Compile());  // host names are only asked when running
    EXPECT_TRUE(host.reads.isEmpty());
    EXPECT_TRUE(host.writes.isEmpty());
}

TEST(ScriptHost, DateAndNowReadTheInjectedClock) {
    TTestHost host;
    host.now = EncodeDate(2025, 12, 31) + EncodeTime(23, 59, 0);
    EXPECT_EQ(host.Value(QStringLiteral("Date")), DT(EncodeDate(2025, 12, 31)));
    EXPECT_EQ(host.Value(QStringLiteral("Now")), DT(host.now));

    // Without an injected clock the program's clock serves.
    TScriptInterpreter plain;
    TScriptValue seen;
    plain.SetSetValue([&](const QString&, const TScriptValue& v) {
        seen = v;
        return true;
    });
    TClock::SetFixed(EncodeDate(2024, 7, 1) + 0.25);
    plain.SetSource(QStringLiteral("begin X := Date; end;"));
    plain.Run();
    TClock::Reset();
    EXPECT_EQ(seen, DT(EncodeDate(2024, 7, 1)));

    // A clock that fails is the host's failure.
    host.interp.SetClock([]() -> TDateTime { throw std::runtime_error("sin reloj"); });
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin RESULTADO := Now; end;")).Code(), TScriptErrorCode::HostFailure);
}
