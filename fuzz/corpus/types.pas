var b: Byte; si: ShortInt; sm: SmallInt; w: Word; li: LongInt; ca: Cardinal; lw: LongWord; i: Int64;
  s: Single; r: Real; e: Extended; c, u: Currency; ch: Char; a: AnsiString; d: TDate; t: TTime;
function Doble(x: Currency): Currency; begin Result := x * 2; end;
procedure Suma(var x: Word; n: Byte); begin x := x + n; end;
begin
  b := 255; si := -128; sm := 32767; w := 65535; li := -2147483648; ca := 4294967295; lw := ca; i := li * ca;
  s := 0.1; r := s; e := r / 3; ch := #65; a := ch + 'x';
  c := 100000 / 3; u := c * 3 - Doble(0.0005 * 2) + Abs(-c) + Sqr(c / 1000);
  c := Min(c, u) + Max(c, 3) + Round(c) + Trunc(-c) + Int(c) + Frac(c);
  DecodeDate(Date, w, b, b);
  for b := 250 to 255 do Suma(w, b);
  d := EncodeDate(2024, 2, 29); t := 0.75;
  IMPORTE := c + u + w + s + e;
  CANTIDAD := d + t + Length(a);
end;
