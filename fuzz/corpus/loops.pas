var i, j, s: Integer; t: String;
begin
  s := 0;
  for i := 1 to 10 do
    for j := 10 downto i do
    begin
      if j mod 3 = 0 then continue;
      if s > 100 then break;
      s := s + i * j;
    end;
  while s > 0 do s := s div 2 - 1;
  repeat
    t := t + 'ab';
  until Length(t) >= 8;
  case s of
    -1: IMPORTE := 1;
    0, 2..5: IMPORTE := 2;
  else
    IMPORTE := 3
  end;
end;
