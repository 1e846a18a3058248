var y, m, d: Integer; f: TDateTime; s: String;
const TOPE = 1000 * 2; TASA = 0.17;
begin
  f := EncodeDate(2024, 2, 29);
  DecodeDate(IncMonth(f, 13), y, m, d);
  s := UpperCase(Trim('  hola ')) + IntToStr(YearOf(f)) + FloatToStr(Frac(2.75));
  s := Copy(s, 2, 3) + LowerCase(s) + FormatFloat(',0.00', 1234.5);
  IMPORTE := Abs(-TOPE) * TASA + Sqr(2) + Sqrt(16) + Min(1, 2.5) + Max(3, 4) + Power(2, 10)
    + Pos('a', s) + StrToInt('12') + StrToFloat('1,5') + StrToIntDef('x', 7)
    + Trunc(-2.5) + Int(3.9) + DaysBetween(Now, Date) + DayOfWeek(Date) + MonthOf(f) + DayOf(f);
end;
