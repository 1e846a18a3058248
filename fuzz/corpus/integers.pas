var i, s: Integer; t: String;
begin
  s := 0;
  for i := 9223372036854775805 to 9223372036854775807 do s := s + 1;
  for i := -9223372036854775807 downto -9223372036854775807 - 1 do s := s - 1;
  i := $7FFFFFFFFFFFFFFF div 3 + $FF - Round(21474836.48 * 100) + Trunc(-1e18);
  s := s + (-9223372036854775807 - 1) mod -1 + i mod 7 + Sqr(3037000499) div 2;
  case 5000000000 of
    1..4999999999: t := 'a'#13#10'b';
    5000000000: t := #65#$42 + IntToStr(StrToInt('-9223372036854775808'));
  end;
  IMPORTE := s + Length(t) + MAXIMO * 2;
end.
esto ya no se lee: 'sin cerrar { # $
